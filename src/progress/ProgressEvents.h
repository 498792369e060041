#pragma once

// What progress tells the rest of the game, through host::Events.
namespace progress {

struct LevelReached {
    int level = 0;  // the new level, as playerLevel counts it
};

}  // namespace progress
