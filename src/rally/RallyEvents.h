#pragma once
#include <cstdint>

#include "rally/RunKinds.h"

// What the rally tells the rest of the game, through host::Events. Plain data, sent after the
// rally has applied the change.
namespace rally {

struct RunStarted {
    StartKind kind = StartKind::Menu;
};

// The run has ended and its life is paid; its hiscore, experience and boards come after.
struct RunEnded {
    EndCause cause = EndCause::MissedBall;
    int score = 0;
    bool continueOffered = false;  // the end screen offers the continue after an ad
};

// The run's score beat the stored hiscore, which now holds it.
struct HiscoreBeaten {
    int oldScore = 0;
    int newScore = 0;
};

// The run's experience, multiplied, just before it is added (only when above 0).
struct ExperienceEarned {
    int amount = 0;
};

// The end of a run is in the store (hiscore, experience, totals) and its end sequence begins.
struct EndSequenceStarted {};

// The end screen has come up after a run, with its multiplier text.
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
// The end screen is closing on the way back to the menu (its control or the back key).
struct EndScreenClosed {};

// The run's walked distance and its play time, each time its counter passes its unit and
// starts again (the amounts are what the counter held).
struct DistanceWalked {
    float distance = 0.0f;
};
struct TimePlayed {
    float seconds = 0.0f;
};

// The seconds since the last save of the clock, negative when it was set back; sent from the game
// controller's first frame, before the controllers after it in the list have theirs.
struct TimeAway {
    int64_t seconds = 0;
};

// The periodic save of the real-time clocks (every 10 s of play).
struct ClocksSaved {};

}  // namespace rally
