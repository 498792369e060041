/*
 * Turns a played run into compact bytes and back, records runs while they are played, and plays
 * them again to see what they score. RunRecorder listens to the rally's events and stamps touches
 * and keys with the run's own frame numbers; EncodeReplay packs the result and DecodeReplay
 * refuses bytes outside its bounds. ReplayPlayer launches a game from the stored state and seed
 * and feeds it the same input at the same frames, with PlayReplay driving it to the end. Fields
 * carry no tags, so encoder and decoder must keep the same order.
 */
#include "game/Replay.h"

#include <cmath>
#include <cstring>

#include "game/Game.h"
#include "host/Host.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "rally/GameManager.h"
#include "rally/RallyEvents.h"

namespace game {

namespace {

constexpr char kMagic[3] = {'T', 'R', 'R'};
constexpr size_t kMostText = 64;
constexpr uint64_t kMostPixels = 16384;
constexpr int kFingers = 8;  // fingers 0 to 7 fit a touch's op byte

// Compares bits, not values: 0 and -0 are equal as floats, yet the replay must give back the very
// point that was touched.
bool SameBits(host::Vec2 a, host::Vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The saved state a run reads at its serve: what the player wears, the level and experience
// the pick-ups and the pay-out use, and what the net and the experience multiplier depend on.
const std::string* const kRallyKeys[] = {
    &DataManager::selectedCharacterPref, &DataManager::selectedRacketPref, &DataManager::selectedBallPref,
    &DataManager::selectedMapsPref,      &DataManager::characterOwnagePref, &DataManager::racketOwnagePref,
    &DataManager::ballOwnagePref,        &DataManager::mapOwnagePref,       &DataManager::levelPref,
    &DataManager::xpPref,                &DataManager::hasPurchasedSafetyNet, &DataManager::hasPurchasedDoubleXp,
};

// Appends to out. Fixed-width values go lowest byte first by shifting, so the bytes do not depend
// on the machine's byte order.
class Writer {
public:
    void Byte(uint8_t b) { out.push_back(static_cast<char>(b)); }
    // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<uint8_t>(v));
    }
    // Moves the sign to the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. A plain cast would spend ten bytes on -1.
    void Signed(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void Text(const std::string& s) {
        Var(s.size());
        out += s;
    }
    std::string out;
};

// Every read checks the bytes left; the first failure sticks and every later read gives zero.
class Reader {
public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit Reader(std::string_view in) : in_(in) {}
    bool Ok() const { return error.empty(); }
    bool AtEnd() const { return at_ == in_.size(); }
    void Fail(const std::string& why) {
        // The first reason is kept, because later failures often just follow from it.
        if (error.empty()) error = why;
    }
    uint8_t Byte() {
        if (at_ >= in_.size()) {
            Fail("cut short");
            return 0;
        }
        return static_cast<uint8_t>(in_[at_++]);
    }
    uint64_t Var() {
        uint64_t v = 0;
        // Ten bytes at most, at shifts 0 to 63. When the input runs out, Byte gives 0, which has
        // no top bit and so ends the loop.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = Byte();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number too long");
        return 0;
    }
    // A value above the limit becomes 0 besides failing, so a count or size taken from it stays in
    // range even before the caller asks Ok.
    uint64_t Bounded(uint64_t most, const char* what) {
        const uint64_t v = Var();
        if (v > most) {
            Fail(std::string(what) + " out of bounds");
            return 0;
        }
        return v;
    }
    int Int(const char* what) {
        const uint64_t z = Var();
        // Undoes Writer::Signed: an odd z flips the bits of z >> 1, so 3 gives 1 ^ -1 = -2.
        const int64_t v = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
        if (v < INT32_MIN || v > INT32_MAX) {
            Fail(std::string(what) + " out of bounds");
            return 0;
        }
        return static_cast<int>(v);
    }
    uint64_t U64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(Byte()) << (8 * i);
        return v;
    }
    float F32(const char* what) {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Infinities are refused as well as NaN, so neither gets into the game's arithmetic
        // through a replay.
        if (!std::isfinite(f)) {
            Fail(std::string(what) + " not a number");
            return 0.0f;
        }
        return f;
    }
    std::string Text(size_t most, const char* what) {
        const size_t n = static_cast<size_t>(Bounded(most, what));
        // Compares with the bytes left instead of adding to at_, so the test cannot overflow; at_
        // never passes the size.
        if (n > in_.size() - at_) {
            Fail("cut short");
            return "";
        }
        std::string s(in_.substr(at_, n));
        at_ += n;
        // The unsigned type matters: as negative chars, the bytes of UTF-8 text from 0x80 up would
        // count as below 0x20 and fail.
        for (unsigned char c : s)
            if (c < 0x20 || c == 0x7f) Fail(std::string(what) + " with a control character");
        return s;
    }
    std::string error;

private:
    std::string_view in_;
    size_t at_ = 0;
};

// Decoding accepts these keys alone, the same ones the recorder saves, so a replay cannot set
// other saved state.
bool IsRallyKey(const std::string& key) {
    for (const std::string* k : kRallyKeys)
        if (key == *k) return true;
    return false;
}

}  // namespace

// Expects touches and keys in rising frame order and fingers from 0 to 7, as the recorder makes
// them: the frame steps are unsigned, and the finger indexes an array.
std::string EncodeReplay(const RunReplay& r) {
    Writer w;
    for (char c : kMagic) w.Byte(static_cast<uint8_t>(c));
    w.Byte(RunReplay::kFormat);
    w.Var(r.rules);
    w.Text(r.build);
    w.Byte(static_cast<uint8_t>((r.demo ? 1 : 0) | (r.retry ? 2 : 0)));
    w.U64(r.seed);
    w.Var(static_cast<uint64_t>(r.screenWidth));
    w.Var(static_cast<uint64_t>(r.screenHeight));
    w.F32(r.safetyNetTimer);
    w.Var(r.prefs.size());
    for (const auto& [key, value] : r.prefs) {
        w.Text(key);
        // The decoder reads 0 as an int, 1 as a float and 2 as text, so the order of the variant's
        // alternatives is part of the format.
        w.Byte(static_cast<uint8_t>(value.index()));
        if (const int* i = std::get_if<int>(&value)) w.Signed(*i);
        else if (const float* f = std::get_if<float>(&value)) w.F32(*f);
        else w.Text(std::get<std::string>(value));
    }
    w.Var(r.frames);
    w.Signed(r.score);
    w.Signed(r.experience);
    w.Var(r.continueFrame);
    w.Var(r.touches.size());
    uint32_t frame = 0;
    // The last point of each finger, (0, 0) at first. The decoder must start and update its copy
    // in the same way, or a point marked as the same would come back as another.
    host::Vec2 last[kFingers] = {};
    for (const RunReplay::Touch& t : r.touches) {
        // Stored as the step from the touch before: frames 100, 102, 102 go out as 100, 2, 0, a
        // byte each.
        w.Var(t.frame - frame);
        frame = t.frame;
        // A tap lifts where it went down: the point is then not written again.
        const bool same = SameBits(t.point, last[t.finger]);
        // Bits 0 to 2 hold the phase, bit 3 the UI flag, bit 4 the repeated point and bits 5 to 7
        // the finger. Phase 3 of finger 1 at its last point is 3 + 16 + 32 = 51.
        w.Byte(static_cast<uint8_t>(static_cast<int>(t.phase) | (t.overUi ? 8 : 0) | (same ? 16 : 0) | (t.finger << 5)));
        if (!same) {
            w.F32(t.point.x);
            w.F32(t.point.y);
        }
        last[t.finger] = t.point;
    }
    w.Var(r.timeScaleKeys.size());
    frame = 0;
    for (uint32_t k : r.timeScaleKeys) {
        w.Var(k - frame);
        frame = k;
    }
    return w.out;
}

// On failure it returns nothing and puts the first reason in error; on success error is left
// alone.
std::optional<RunReplay> DecodeReplay(std::string_view bytes, std::string& error) {
    if (bytes.size() > RunReplay::kMostBytes) {
        error = "replay too large";
        return std::nullopt;
    }
    Reader in(bytes);
    RunReplay r;
    for (char c : kMagic)
        if (in.Byte() != static_cast<uint8_t>(c)) in.Fail("not a replay");
    const uint8_t format = in.Byte();
    if (in.Ok() && format != RunReplay::kFormat) in.Fail("replay format " + std::to_string(format) + " unknown");
    r.rules = static_cast<uint32_t>(in.Bounded(UINT32_MAX, "rules version"));
    r.build = in.Text(kMostText, "build");
    const uint8_t flags = in.Byte();
    if (flags > 3) in.Fail("unknown flags");
    r.demo = flags & 1;
    r.retry = flags & 2;
    r.seed = in.U64();
    r.screenWidth = static_cast<int>(in.Bounded(kMostPixels, "screen width"));
    r.screenHeight = static_cast<int>(in.Bounded(kMostPixels, "screen height"));
    if (in.Ok() && (r.screenWidth < 1 || r.screenHeight < 1)) in.Fail("no screen");
    r.safetyNetTimer = in.F32("net timer");
    const size_t prefs = static_cast<size_t>(in.Bounded(RunReplay::kMostPrefs, "saved state"));
    // The count is only a claim. Asking Ok on each turn ends the loop as soon as the bytes run
    // out.
    for (size_t i = 0; i < prefs && in.Ok(); ++i) {
        std::string key = in.Text(kMostText, "key");
        if (in.Ok() && !IsRallyKey(key)) in.Fail("key " + key + " is not one a run reads");
        const uint8_t type = in.Byte();
        host::PrefStore::Value value;
        if (type == 0) value = in.Int("value");
        else if (type == 1) value = in.F32("value");
        else if (type == 2) value = in.Text(256, "value");
        else in.Fail("unknown value type");
        r.prefs.emplace_back(std::move(key), std::move(value));
    }
    r.frames = static_cast<uint32_t>(in.Bounded(RunReplay::kMostFrames, "frames"));
    r.score = in.Int("score");
    r.experience = in.Int("experience");
    r.continueFrame = static_cast<uint32_t>(in.Bounded(r.frames, "continue frame"));
    const size_t touches = static_cast<size_t>(in.Bounded(RunReplay::kMostTouches, "touches"));
    // Summed in 64 bits: each step is bounded, and a sum past the run's end fails and stops the
    // loop, so it cannot wrap round to a valid frame.
    uint64_t frame = 0;
    host::Vec2 last[kFingers] = {};
    for (size_t i = 0; i < touches && in.Ok(); ++i) {
        RunReplay::Touch t;
        frame += in.Bounded(RunReplay::kMostFrames, "touch frame");
        if (frame >= r.frames) in.Fail("a touch after the run's end");
        t.frame = static_cast<uint32_t>(frame);
        const uint8_t op = in.Byte();
        const int phase = op & 7;
        if (phase > static_cast<int>(host::TouchPhase::Canceled)) in.Fail("unknown touch phase");
        t.phase = static_cast<host::TouchPhase>(phase);
        t.overUi = op & 8;
        // Three bits are left, so the finger is at most 7 and always inside last.
        t.finger = static_cast<uint8_t>(op >> 5);
        if (op & 16) {
            t.point = last[t.finger];
        } else {
            t.point.x = in.F32("touch");
            t.point.y = in.F32("touch");
        }
        last[t.finger] = t.point;
        r.touches.push_back(t);
    }
    const size_t keys = static_cast<size_t>(in.Bounded(r.frames, "keys"));
    frame = 0;
    for (size_t i = 0; i < keys && in.Ok(); ++i) {
        frame += in.Bounded(RunReplay::kMostFrames, "key frame");
        if (frame >= r.frames) in.Fail("a key after the run's end");
        r.timeScaleKeys.push_back(static_cast<uint32_t>(frame));
    }
    if (in.Ok() && !in.AtEnd()) in.Fail("bytes after the replay");
    if (!in.Ok()) {
        error = "bad replay: " + in.error;
        return std::nullopt;
    }
    return r;
}

// --- recording ---

void RunRecorder::Attach(host::Host& host) {
    // A run left waiting by the launch before is handed over before its state is reset.
    Flush();
    host_ = &host;
    have_ = recording_ = running_ = inFrame_ = false;
    host.events.Subscribe<rally::RunStarted>([this](const rally::RunStarted& e) { Started(e.kind); });
    host.events.Subscribe<rally::RunEnded>([this](const rally::RunEnded& e) { Ended(e.score, e.continueOffered); });
    host.events.Subscribe<rally::EndScreenClosed>([this](const rally::EndScreenClosed&) { Flush(); });
    host.events.Subscribe<rally::TouchRead>([this](const rally::TouchRead& e) {
        // Asks recording_, not running_: touches between an end and a continue belong to the run
        // if it goes on. Deliver cuts those that come after the last frame.
        if (!recording_ || broken_) return;
        // Where a finger moves only shows the aim; where it goes down and comes up plays.
        if (e.phase == host::TouchPhase::Moved || e.phase == host::TouchPhase::Stationary) return;
        // A touch the format cannot hold spoils the whole run, since a replay lacking one input
        // could play out differently.
        if (e.finger < 0 || e.finger >= kFingers || current_.touches.size() >= RunReplay::kMostTouches) {
            broken_ = true;
            return;
        }
        current_.touches.push_back({FrameNow(), static_cast<uint8_t>(e.finger), e.phase, e.point, e.overUi});
    });
}

// The frame now running, counted from the run's start, or between frames the next one to begin.
// With startMark_ 100 and framesBegun_ 103 it gives 2 inside the frame and 3 after it.
uint32_t RunRecorder::FrameNow() const {
    const uint64_t begun = inFrame_ ? framesBegun_ - 1 : framesBegun_;
    return static_cast<uint32_t>(begun - startMark_);
}

void RunRecorder::BeginFrame(float dt, bool timeScaleKey) {
    // Counted even when nothing is recorded, because a run may start in the middle of this frame
    // and takes its mark from the count.
    ++framesBegun_;
    inFrame_ = true;
    if (!recording_) return;
    // Replays run fixed frames; a run played at another step cannot be one.
    if (dt != host::GameTime::kFrame || FrameNow() >= RunReplay::kMostFrames) broken_ = true;
    if (timeScaleKey && !broken_) current_.timeScaleKeys.push_back(FrameNow());
}

void RunRecorder::Started(rally::StartKind kind) {
    if (kind == rally::StartKind::ContinueGame) {
        // The continue carries on the run that just ended, once.
        if (have_ && recording_ && !running_ && current_.continueFrame == 0) {
            current_.continueFrame = FrameNow();
            running_ = true;
            // The first half must not go out alone now: the run is delivered at its second end, as
            // one replay with both halves.
            waiting_ = false;
        } else {
            // A second continue, or one after a spoiled run, has no place in the format, so
            // recording stops until the next fresh start.
            recording_ = running_ = false;
        }
        return;
    }
    // A fresh start means no continue is coming, so the waiting run goes out before current_ is
    // overwritten.
    Flush();
    have_ = false;
    recording_ = running_ = false;
    if (kind == rally::StartKind::Tutorial) return;
    current_ = RunReplay{};
    broken_ = false;
    // The same rule as in FrameNow, which therefore gives 0 at this moment whether the start comes
    // inside a frame or between two.
    startMark_ = inFrame_ ? framesBegun_ - 1 : framesBegun_;
    current_.build = host_->appVersion;
    current_.demo = rally::state.buildType == "Demo";
    current_.seed = host_->runSeed;
    current_.screenWidth = host_->camera.pixelWidth;
    current_.screenHeight = host_->camera.pixelHeight;
    current_.retry = kind == rally::StartKind::Retry;
    current_.safetyNetTimer = rally::state.safetyNetTimer;
    // A key the store lacks is left out. The player begins with an emptied store, so it is lacking
    // there too.
    for (const std::string* key : kRallyKeys)
        if (std::optional<host::PrefStore::Value> v = host_->prefs.Find(*key)) current_.prefs.emplace_back(*key, *v);
    recording_ = running_ = true;
}

void RunRecorder::Flush() {
    if (waiting_) Deliver();
}

void RunRecorder::Deliver() {
    // Cleared before the sink is called, so a Flush from inside it would not deliver the run
    // twice.
    waiting_ = false;
    // What came after the end (the end screen's touches) is not the run's.
    std::erase_if(current_.touches, [this](const RunReplay::Touch& t) { return t.frame >= current_.frames; });
    std::erase_if(current_.timeScaleKeys, [this](uint32_t k) { return k >= current_.frames; });
    if (sink_) sink_(context_, current_);
}

void RunRecorder::Ended(int score, bool continueOffered) {
    if (!running_) return;
    running_ = false;
    if (broken_) {
        // Turning recording off also keeps a later continue from reviving the spoiled run.
        recording_ = false;
        return;
    }
    // Frames count from 0, so an end in frame 599 makes a run of 600.
    current_.frames = FrameNow() + 1;
    current_.score = score;
    current_.experience = progress::Economy::instance ? progress::Economy::instance->run.experience : 0;
    have_ = true;
    // A run that may still be continued is handed over once it is over for good.
    if (continueOffered && current_.continueFrame == 0) waiting_ = true;
    else Deliver();
}

// --- playing back ---

void ReplayPlayer::Start() {
    host::PrefStore& prefs = game_.Prefs();
    // Wipes the whole store, so the game given to the player must have one that holds nothing
    // worth keeping.
    prefs.DeleteAll();
    prefs.SetInt("TutorialCompleted", 1);
    prefs.SetInt("VerNum", 3);
    // Lives never stop a replay; they play no part in a rally.
    prefs.SetInt(DataManager::hasPurchasedUnlimitedLivesPref, 1);
    for (const auto& [key, value] : replay_.prefs) {
        if (const int* i = std::get_if<int>(&value)) prefs.SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
        else prefs.SetString(key, std::get<std::string>(value));
    }
    LaunchOptions options;
    options.buildType = replay_.demo ? "Demo" : "Production";
    options.seed = replay_.seed;
    options.screenWidth = replay_.screenWidth;
    options.screenHeight = replay_.screenHeight;
    game_.Launch(options);
    // This frame is not part of the run: frame_ does not count it, and the handlers below are
    // subscribed only after it.
    game_.Frame();  // the first-frame hooks read the store

    host::Host& host = game_.Host();
    // readTouch_ walks the recorded list as touches are read, so the phases skipped here must be
    // those the recorder skips, or the two would drift apart.
    host.events.Subscribe<rally::TouchRead>([this](const rally::TouchRead& e) {
        if (e.phase == host::TouchPhase::Moved || e.phase == host::TouchPhase::Stationary) return;
        // Each recorded touch must be read as it was: over the UI or not.
        if (readTouch_ < replay_.touches.size() && replay_.touches[readTouch_].overUi != e.overUi && error_.empty())
            error_ = "a touch read differently at frame " + std::to_string(frame_);
        ++readTouch_;
    });
    host.events.Subscribe<rally::RunEnded>([this](const rally::RunEnded& e) {
        score_ = e.score;
        experience_ = progress::Economy::instance->run.experience;
        // The first end of a continued run is not the last: playback goes on, and the second end
        // overwrites the score.
        if (replay_.continueFrame == 0 || continued_) ended_ = true;
    });
    rally::state.safetyNetTimer = replay_.safetyNetTimer;
    // The pin sits in the host, which Launch makes anew, so it has to be set after the launch and
    // before the run starts.
    host.pinnedRunSeed = replay_.seed;
    GameManager& gm = game_.Manager();
    if (replay_.retry) gm.RetryGame();
    else gm.StartGame("Menu");
    // A run that never starts would send no end; this gives the cause at once instead of after all
    // the frames.
    if (!rally::state.gameOn && error_.empty()) error_ = "the run did not start";
}

void ReplayPlayer::BeforeFrame() {
    if (Done()) return;
    // All recorded frames have been run without an end. This also bounds the playback, as nothing
    // else stops a run that goes on.
    if (frame_ >= replay_.frames) {
        error_ = "the run did not end where the replay does";
        return;
    }
    if (replay_.continueFrame != 0 && frame_ == replay_.continueFrame && !continued_) {
        // Set before the call, so any end reported from now on counts as the final one.
        continued_ = true;
        game_.Manager().ContinueGame();
    }
    // One cursor is enough because touches are in frame order; an entry for an earlier frame would
    // hold up all those behind it.
    for (; nextTouch_ < replay_.touches.size() && replay_.touches[nextTouch_].frame == frame_; ++nextTouch_) {
        const RunReplay::Touch& t = replay_.touches[nextTouch_];
        game_.QueueWorldTouch(t.phase, t.finger, t.point);
    }
    for (; nextKey_ < replay_.timeScaleKeys.size() && replay_.timeScaleKeys[nextKey_] == frame_; ++nextKey_)
        game_.QueueTimeScaleKey();
    // While the frame itself runs, frame_ is already one ahead, so the frame number in a touch
    // error counts from 1.
    ++frame_;
}

bool ReplayPlayer::Done() const { return ended_ || !error_.empty(); }

ReplayOutcome PlayReplay(const RunReplay& replay) {
    ReplayOutcome out;
    // Other rules could turn the same input into another score, so such a replay is refused before
    // a game is made.
    if (replay.rules != RunReplay::kRules) {
        out.error = "rules version " + std::to_string(replay.rules) + " cannot be played here";
        return out;
    }
    // The game keeps references to these three, so they are declared before it and destroyed after
    // it.
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    Game game(prefs, clock, sound);
    ReplayPlayer player(game, replay);
    player.Start();
    while (!player.Done()) {
        player.BeforeFrame();
        // BeforeFrame may itself stop the replay, and then no further frame should run.
        if (player.Done()) break;
        game.Frame();
        // The clock moves only with the frames, so playback does not depend on how fast it runs.
        clock.Advance(host::GameTime::kFrame);
    }
    // An end is not enough by itself: a touch that read differently may leave an error in the same
    // frame that ends the run.
    out.finished = player.Ended() && player.Error().empty();
    // What this playback reached, not what the replay states; comparing the two is left to the
    // caller.
    out.score = player.Score();
    out.experience = player.Experience();
    out.shots = player.Score();
    out.error = player.Error();
    return out;
}

}  // namespace game
