#pragma once
#include "game/Controllers.h"
#include "scene/ServiceCard.h"

namespace game {

// Lists the launch's screens in the host's stack, top first: what the back key closes on each,
// and which of them cover the menu's play button and the top bar. A new screen is one row.
void ListScreens(host::Host& host, Controllers& c, scene::ServiceCardView& serviceCard);

}  // namespace game
