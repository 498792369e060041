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
    bool continueOffered = false;  // the end screen offers the continue after an ad
};

// The end screen has come up after a run.
struct EndScreenShown {
    int score = 0;
    bool ableToMidRoll = false;  // the run may be followed by an interstitial
};

// The canvas was fitted to the screen: its reference height (1000 for 9:16 and wider).
struct LayoutFitted {
    float referenceHeight = 1000.0f;
};

// The free-gift clock ran out this frame.
struct FreeGiftReady {};

struct PointScored {
    int score = 0;  // the run's score with this point
    bool aroundTheNet = false;
};

struct PlayerShot {
    float speed = 0.0f;
    bool dashShot = false;
};

struct Dashed {};

struct SafetyNetUsed {};  // the armed net sent a missed ball back

// The run's pick-up clock ran out this frame: one should appear now.
struct PowerUpDue {};

// The frame of a dash's double tap is over, whether the dash started or was still cooling down.
struct DashFrameOver {};

// A practice ball was shot: whether its line crossed a target.
struct PracticeShot {
    bool hitTarget = false;
};

// The first frame has read the store, before it loads the wallet, experience and lives.
struct StoreOpened {
    bool tutorialCompleted = false;
};

}  // namespace rally
