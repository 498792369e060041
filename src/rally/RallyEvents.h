#pragma once
#include "rally/RunKinds.h"

// What the rally tells the rest of the game, through host::Events. Plain data, sent after the
// rally has applied the change.
namespace rally {

struct RunStarted {
    StartKind kind = StartKind::Menu;
};

struct RunEnded {
    EndCause cause = EndCause::MissedBall;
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
