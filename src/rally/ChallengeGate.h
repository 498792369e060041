#pragma once
#include <functional>

namespace rally {

// What the rally asks of the challenges, which live in a layer above it (src/challenges); the
// pattern is CollectionGate's. The defaults answer as if no challenges screen were there.
struct ChallengeGate {
    struct Hooks {
        // The challenges screen is showing and not on its way out: the multiplier text shows no
        // map bonus over it.
        std::function<bool()> screenOpen = [] { return false; };
    } hooks;
};

}  // namespace rally
