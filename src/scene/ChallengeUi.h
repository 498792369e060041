#pragma once
#include "host/Host.h"

class ChallengeManager;

namespace scene {

struct Controllers;

// The challenge templates and the objects of the play HUD and the end screen; after the
// interface is built. The collection and the store keep the challenges screen's corner and the
// locked slots' prices.
void BuildChallengeUi(host::Host& host, ChallengeManager& challenges, const Controllers& others);

}  // namespace scene
