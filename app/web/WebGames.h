#pragma once
#include "host/Services.h"

namespace web {

// The games server the page opened (tr_games_open) becomes the game's games service and run
// poster; without one the game keeps the services it has.
void AttachGames(host::Services& services);

}  // namespace web
