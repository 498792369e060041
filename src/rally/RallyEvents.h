#pragma once
#include <string>

// What the rally tells the rest of the game, through host::Events. Plain data, sent after the
// rally has applied the change.
namespace rally {

struct RunStarted {
    std::string kind;  // "Menu", "Tutorial", "ContinueGame" or "Retry"
};

struct RunEnded {
    std::string cause;  // "Floor", "OwnSide", "Bounds"
    int score = 0;
};

struct PointScored {
    int score = 0;  // the run's score with this point
    bool aroundTheNet = false;
};

struct PlayerShot {
    float speed = 0.0f;
    bool dashShot = false;
};

struct Dashed {};

}  // namespace rally
