#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Base64.h"
#include "host/Input.h"
#include "host/PrefStore.h"

#include "rally/RunKinds.h"

namespace host {
struct Host;
}

namespace game {

class Game;

// A run as it can be played again: the seed of its draws, the saved state it read at the serve,
// and every touch player control read, by frame. A run follows from these alone, so a replay
// played on a fresh game ends on the same score.
struct RunReplay {
    static constexpr uint32_t kFormat = 1;
    // Bumped whenever a rule of the rally changes what a replay plays to: a replay of another
    // rules version cannot be checked here.
    static constexpr uint32_t kRules = 1;
    // Bounds a replay stays inside, on the way in and out: an hour of play.
    static constexpr uint32_t kMostFrames = 60u * 60u * 60u;
    static constexpr size_t kMostTouches = 100000;
    static constexpr size_t kMostBytes = 1u << 20;
    static constexpr size_t kMostPrefs = 16;

    struct Touch {
        uint32_t frame = 0;  // frames since the run started, 0 the first
        uint8_t finger = 0;
        host::TouchPhase phase = host::TouchPhase::Began;
        host::Vec2 point{};  // the world point control read
        bool overUi = false;
    };

    uint32_t rules = kRules;
    std::string build;          // the game version that played it
    bool demo = false;          // the demo build's rules (its time-scale key)
    uint64_t seed = 0;          // the run's draws
    int screenWidth = 1080;     // the screen it was played on: the layout decides what a touch hits
    int screenHeight = 1920;
    bool retry = false;         // started from the end screen, not the menu
    float safetyNetTimer = 0.0f;
    std::vector<std::pair<std::string, host::PrefStore::Value>> prefs;  // the keys the rally reads
    std::vector<Touch> touches;
    std::vector<uint32_t> timeScaleKeys;  // frames with the demo build's S key
    uint32_t continueFrame = 0;           // the frame before which the run continued; 0: never
    uint32_t frames = 0;                  // frames until the run ended
    int score = 0;                        // the score it ended on
    int experience = 0;                   // what the run paid
};

// The replay as bytes (compact: a five-minute run takes a few kB) and back. Decoding reads
// untrusted bytes: any size, any content gives a replay inside the bounds above or an error.
std::string EncodeReplay(const RunReplay& replay);
std::optional<RunReplay> DecodeReplay(std::string_view bytes, std::string& error);

// The same bytes as base64 text, for JSON bodies and files people pass around.
using host::FromBase64;
using host::ToBase64;

// Records the runs of a game (not the tutorial) as the frames go. The game calls it; whoever
// wants the replays sets a sink that hears each finished run once: when it ends, or, when the end
// screen offers the continue, once the player has passed on it (the next run, the menu, Flush)
// or the continued run has ended.
class RunRecorder {
public:
    using Sink = void (*)(void* context, const RunReplay& replay);

    void Attach(host::Host& host);  // each launch
    void BeginFrame(float dt, bool timeScaleKey);
    void EndFrame() { inFrame_ = false; }
    void SetSink(Sink sink, void* context) {
        sink_ = sink;
        context_ = context;
    }
    const RunReplay* Last() const { return have_ ? &current_ : nullptr; }
    // Hands over a run still waiting on the continue (the game is quitting).
    void Flush();

private:
    void Started(rally::StartKind kind);
    void Ended(int score, bool continueOffered);
    void Deliver();
    uint32_t FrameNow() const;

    host::Host* host_ = nullptr;
    RunReplay current_;
    bool have_ = false;       // current_ holds a run
    bool recording_ = false;  // its touches are still being taken
    bool running_ = false;    // and it has not ended
    bool broken_ = false;     // it went past the bounds or ran frames of another length
    bool inFrame_ = false;
    bool waiting_ = false;    // ended, the continue still offered
    uint64_t framesBegun_ = 0;
    uint64_t startMark_ = 0;
    Sink sink_ = nullptr;
    void* context_ = nullptr;
};

// Plays a replay into a game frame by frame, as the window or a verifier does: Start before
// the first frame, BeforeFrame before each. Done once the run has ended for good (or the replay
// ran out or strayed from what was recorded).
class ReplayPlayer {
public:
    ReplayPlayer(Game& game, const RunReplay& replay) : game_(game), replay_(replay) {}
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Writes the replay's saved state into the store (the game's own: give it a scratch one),
    // launches on the replay's screen size and starts the run.
    void Start();
    void BeforeFrame();
    bool Done() const;
    bool Ended() const { return ended_; }
    int Score() const { return score_; }
    int Experience() const { return experience_; }
    // What the run added to the saved experience, as the game pays it at each end.
    long long Pay() const { return pay_; }
    // Why the replay could not be followed to its end; "" while it could.
    const std::string& Error() const { return error_; }

private:
    Game& game_;
    const RunReplay& replay_;
    uint32_t frame_ = 0;
    size_t nextTouch_ = 0;
    size_t nextKey_ = 0;
    size_t readTouch_ = 0;
    bool ended_ = false;
    bool continued_ = false;
    int score_ = 0;
    int experience_ = 0;
    long long pay_ = 0;
    std::string error_;
};

// The replay played on a fresh game with no window and no sound, as fast as it goes.
struct ReplayOutcome {
    bool finished = false;  // it ran to its end
    int score = 0;
    int experience = 0;     // the pick-ups' experience, as recorded
    long long pay = 0;      // the experience the run paid: score and pick-ups, with the saved state's multipliers
    int shots = 0;          // the good shots of the run
    std::string error;
};
ReplayOutcome PlayReplay(const RunReplay& replay);

}  // namespace game
