#pragma once
#include "host/Host.h"

class ChallengeManager;

namespace scene {

// The challenge templates and the objects of the play HUD and the end screen; after the
// interface is built.
void BuildChallengeUi(host::Host& host, ChallengeManager& challenges);

}  // namespace scene
