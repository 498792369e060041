#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "host/Input.h"
#include "host/Random.h"

namespace host {
class SceneObject;
}

namespace game {

class Game;

// Every ended run's score counted by score: the figures of any number of runs (a bot left on
// for a thousand hours) in memory bounded by the highest score, itself capped.
class ScoreTally {
public:
    static constexpr int kTop = 9999;  // scores above count as this

    void Add(int score);
    long Runs() const { return runs_; }
    int Worst() const;
    int Best() const;
    double Mean() const { return runs_ ? static_cast<double>(sum_) / static_cast<double>(runs_) : 0.0; }
    // Of an even number of runs, the mean of the two middle scores.
    double Median() const;
    long AtLeast(int score) const;

private:
    int Nth(long n) const;  // the n-th lowest score, from 0

    std::vector<long> counts_;  // by score, up to the highest seen
    long runs_ = 0;
    long long sum_ = 0;
};

// What the bot foresees, read from the game as it stands and carried on by the game's own rules.
// The ball after each coming frame, up to the first point where it is out past the player.
std::vector<host::Vec2> PredictFlight(Game& game, int frames);
// The figure after each coming frame when a tap at `tap` goes down on the first frame and is
// released on the second (with `dash`, again on the third and fourth), and its reach there.
struct FigureFrame {
    host::Vec2 position;
    float reach = 0.0f;
    bool dashing = false;
};
std::vector<FigureFrame> PredictWalk(Game& game, std::optional<host::Vec2> tap, bool dash, int frames);
// How such a walk meets the ball's flight (both up to `frames`): the first frame the ball is in
// reach (-1 for none) and the figure's place then, for how many frames running (up to 6) and how
// deep at most. The planner works out many at once; these are its answers.
struct Meeting {
    int first = -1;
    int window = 0;
    float deepest = 1e9f;
    host::Vec2 at{};
};
struct WalkPlan {
    std::optional<host::Vec2> tap;
    bool dash = false;
};
std::vector<Meeting> PredictMeetings(Game& game, const std::vector<WalkPlan>& walks, int frames);

// An autoplayer that plays as a person does: taps to walk, double taps to dash, swipes to
// shoot, and the menu's and end screen's controls to start and retry. It reads the game (where
// the ball is, where it flies, the figures) but never writes it, save for what its shopping
// habit buys through the purchase screen's own operations. Its own choices come from a
// random source seeded from the launch seed, so a seed replays the same games.
class Bot {
public:
    // Of the current launch.
    struct Stats {
        int runsStarted = 0;
        int runsEnded = 0;
        static constexpr size_t kKeptScores = 1000;
        std::vector<int> scores;  // of the latest kKeptScores ended runs, in order
        int best = 0;
        ScoreTally tally;         // of every ended run
        long framesOn = 0;        // frames with the bot on, waits for lives included
        long framesInRuns = 0;    // of those, frames in a run
        int purchases = 0;
        int claims = 0;
    };

    // A player's habits beyond play, off unless asked for. Shopping: between runs, finished
    // challenges are claimed and the cheapest revealed item the wallet covers is bought and worn. A cap: each run misses on purpose once
    // its score reaches a number drawn log-normally, four runs in five between capLow and capHigh,
    // so that the economy can be judged on a person's runs.
    struct Habits {
        bool shops = false;
        int capLow = 0;
        int capHigh = 0;  // 0: no cap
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
    Habits& GetHabits() { return habits_; }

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
    // A platform's card over the game (the window's ad break): true while it is up.
    bool CloseServiceCard(long frame);
    void Serve(long frame);
    void Incoming(long frame);
    void Outgoing(long frame);
    void Tutor(long frame);  // plays the first play's lesson
    // Habits (Bot_Habits.cpp): the finished challenges claimed, true when one was; one purchase
    // through the purchase screen's own operations, true when one was made; the run's cap drawn
    // as it starts; whether play is given up now.
    bool ClaimChallenges();
    bool BuyCheapest();
    void DrawCap();
    bool GivesUp() const;

    void Plan(long frame);  // chooses how to meet the coming ball and makes the taps for it
    Intercept PlanIntercept() const;
    host::Vec2 ChooseAim(host::Vec2 from);
    host::Vec2 ReadyPoint() const;
    // A pick-up the figure can walk over and still be back at `ready` before the opponent hits.
    std::optional<host::Vec2> PickUpOnTheWay(long frame, host::Vec2 ready);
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
    Habits habits_;
    host::Random capRandom_;  // apart, so that a cap leaves the play's choices as they were
    int cap_ = 0;
    Stats stats_;
    long runsStartedEver_ = 0;
    long runsEndedEver_ = 0;
    host::SceneObject* serviceCard_ = nullptr;  // the launch's card over the game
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
    // No detour was found: the next look waits a few frames, unless the pick-ups change.
    long nextDetourLook_ = 0;
    long activePickUps_ = 0;
    long planFrame_ = 0;
    int replans_ = 0;
};

}  // namespace game
