#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "host/Input.h"
#include "host/Random.h"

namespace game {

class Game;

// An autoplayer that plays as a person does: taps to walk, double taps to dash, swipes to
// shoot, and the menu's and end screen's controls to start and retry. It reads the game (where
// the ball is, where it flies, the figures) but never writes it. Its own choices come from a
// random source seeded from the launch seed, so a seed replays the same games.
class Bot {
public:
    // Of the current launch.
    struct Stats {
        int runsStarted = 0;
        int runsEnded = 0;
        std::vector<int> scores;  // of the ended runs, in order
        int best = 0;
    };

    // Where the player waits for the opponent's return, and how long the shooting swipe is.
    struct Style {
        float readyDepth = -3.4f;
        float swipeLength = 11.0f;
    };

    explicit Bot(Game& game) : game_(game) {}

    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    Style& GetStyle() { return style_; }

    // After every frame: reads the game and queues the touches of the next frame.
    void AfterFrame();

    const Stats& GetStats() const { return stats_; }
    // Over every launch the bot has played: counts that only grow.
    long RunsStartedEver() const { return runsStartedEver_; }
    long RunsEndedEver() const { return runsEndedEver_; }

private:
    struct Planned {
        long frame;
        host::TouchPhase phase;
        int finger;
        host::Vec2 point;
    };
    struct Intercept {
        bool hits = false;
        int hitOffset = 0;  // frames from now until the ball is first in reach
        float score = -1e9f;
        host::Vec2 tap{};
        bool tapped = false;
        bool dash = false;
    };

    void Reset(bool newLaunch);
    void TrackRuns();
    void Decide(long frame);
    void BetweenRuns(long frame);
    void Serve(long frame);
    void Incoming(long frame);
    void Outgoing(long frame);
    void Tutor(long frame);  // plays the first play's lesson

    void Plan(long frame);  // chooses how to meet the coming ball and makes the taps for it
    Intercept PlanIntercept() const;
    void PredictBall(std::vector<host::Vec2>& path) const;
    host::Vec2 ChooseAim(host::Vec2 from);
    host::Vec2 ReadyPoint() const;
    bool BallInReach() const;

    void Tap(long frame, host::Vec2 point, bool twice);
    void BeginSwipe(long frame, host::Vec2 aimDirection);
    void ReleaseSwipe(long frame, host::Vec2 direction);
    void ReleaseAll(long frame);
    bool TapPending() const;
    void Emit(long nextFrame);
    host::Vec2 ClampToScreen(host::Vec2 p, float margin) const;
    host::Vec2 TapPoint(host::Vec2 p) const;  // where a tap meant for p lands: walkable, on the screen

    Game& game_;
    host::Random random_;
    Style style_;
    Stats stats_;
    long runsStartedEver_ = 0;
    long runsEndedEver_ = 0;
    bool enabled_ = false;
    bool needsReset_ = true;
    bool seeded_ = false;
    long lastFrame_ = 0;

    std::deque<Planned> planned_;
    bool swipeHeld_ = false;
    bool fingerDown_[2] = {false, false};
    host::Vec2 fingerAt_[2];
    long swipeBegan_ = 0;
    host::Vec2 swipeStart_{};
    host::Vec2 swipeGoal_{};
    long lastTapFrame_ = -1000;

    bool wasOn_ = false;
    long runEndedFrame_ = 0;
    long waitUntil_ = 0;     // next moment to act between runs or before a serve
    bool servePlanned_ = false;
    int flightSeen_ = -1;    // which flight the current plan is for
    int flight_ = 0;
    bool lastTurn_ = false;
    host::Vec2 lastDirection_{};
    Intercept plan_{};
    long planFrame_ = 0;
    int replans_ = 0;
};

}  // namespace game
