// Replays of runs: a run played by the bot, on a game that has played before it, plays again on
// a fresh game to the same score; the bytes of a replay are read as untrusted input.
#include <limits>
#include <vector>

#include "GameFixture.h"
#include "game/Bot.h"
#include "game/Replay.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

namespace {

// Lets the bot play and collects finished runs through the recorder's sink, so a test can drive
// the game with PlayRuns and then replay what gathered in replays.
class ReplayPlay : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The sink is a plain function with a void pointer beside it, so the lambda captures
        // nothing and gets the fixture back by a cast. It copies the replay, which outlasts the
        // call that way.
        game.Recorder().SetSink(
            [](void* self, const game::RunReplay& r) { static_cast<ReplayPlay*>(self)->replays.push_back(r); }, this);
        bot.SetEnabled(true);
    }
    // Plays frames until replays holds the given total, counting those already there, or until the
    // time is used up: 600 seconds is 36000 frames. It may end short, so callers check the size.
    void PlayRuns(size_t runs, double seconds) {
        for (long i = 0; i < static_cast<long>(seconds * 60.0) && replays.size() < runs; ++i) {
            game.Frame();
            clock.Advance(host::GameTime::kFrame);
            bot.AfterFrame();
        }
    }
    game::Bot bot{game};
    std::vector<game::RunReplay> replays;
};

TEST_F(ReplayPlay, EveryRunOfABotReplaysToItsScoreOnAFreshGame) {
    for (uint64_t seed : {1u, 7u, 42u}) {
        // PlayRuns counts what is already in the list, so six old replays would end the next
        // seed's play at once.
        replays.clear();
        Launch(seed);
        bot.SetEnabled(true);
        PlayRuns(6, 1800.0);
        ASSERT_GE(replays.size(), 6u) << "seed " << seed;
        int scored = 0;
        for (const game::RunReplay& r : replays) {
            std::string error;
            const std::optional<game::RunReplay> back = game::DecodeReplay(game::EncodeReplay(r), error);
            ASSERT_TRUE(back) << error;
            const game::ReplayOutcome out = game::PlayReplay(*back);
            EXPECT_TRUE(out.finished) << "seed " << seed << ": " << out.error;
            EXPECT_EQ(out.score, r.score) << "seed " << seed;
            EXPECT_EQ(out.experience, r.experience) << "seed " << seed;
            scored += r.score;
        }
        EXPECT_GT(scored, 0) << "the bot scored nothing to check";
    }
}

TEST_F(ReplayPlay, ARunOnAnotherScreenReplaysOnThatScreen) {
    game::LaunchOptions options;
    options.seed = 5;
    options.screenWidth = 900;
    options.screenHeight = 1200;
    game.Launch(options);
    bot.SetEnabled(true);
    PlayRuns(2, 1200.0);
    ASSERT_EQ(replays.size(), 2u);
    for (const game::RunReplay& r : replays) {
        EXPECT_EQ(r.screenWidth, 900);
        const game::ReplayOutcome out = game::PlayReplay(r);
        EXPECT_TRUE(out.finished) << out.error;
        EXPECT_EQ(out.score, r.score);
    }
}

TEST_F(ReplayPlay, AReplayEditedToClaimMoreReplaysToWhatWasPlayed) {
    PlayRuns(1, 600.0);
    ASSERT_EQ(replays.size(), 1u);
    game::RunReplay forged = replays[0];
    forged.score += 25;
    const game::ReplayOutcome out = game::PlayReplay(forged);
    EXPECT_TRUE(out.finished) << out.error;
    // The outcome's score comes from playing the touches, so the 25 added to the claim is gone;
    // finished stays true because the frames and touches are as they were.
    EXPECT_EQ(out.score, replays[0].score);
    // Touches cut off before the end: the run does not end where the replay says.
    game::RunReplay cut = replays[0];
    cut.touches.resize(cut.touches.size() / 2);
    const game::ReplayOutcome shorter = game::PlayReplay(cut);
    // Either an unfinished replay or another score will do, since where the shortened run ends
    // depends on the touches that are left.
    EXPECT_FALSE(shorter.finished && shorter.score == cut.score) << "a replay without half its touches still made its score";
    // Another rules version is not played at all.
    game::RunReplay other = replays[0];
    other.rules += 1;
    EXPECT_FALSE(game::PlayReplay(other).finished);
}

TEST_F(ReplayPlay, AContinuedRunReplaysBothItsPartsToItsFinalScore) {
    // The first run the end screen offers to continue.
    for (int frame = 0; frame < 600 * 60 && !(gm().endScreenView.endScreen && gm().endScreenView.endScreen->ActiveInHierarchy() &&
                                             !rally::state.gameOn && rally::state.score >= 5); ++frame) {
        game.Frame();
        bot.AfterFrame();
    }
    // The loop above also gives up after 36000 frames, ten minutes at 60 a second, and this stops
    // the test if the score is then below 5.
    ASSERT_GE(rally::state.score, 5) << "the bot's run was too short to continue";
    const game::RunReplay* first = game.Recorder().Last();
    ASSERT_NE(first, nullptr);
    // A copy, because the pointer leads to the recorder's own record and the game is about to play
    // on; the first part's frames and score are needed for comparison later.
    const game::RunReplay part = *first;
    EXPECT_TRUE(replays.empty()) << "a run handed over while its continue was still offered";
    bot.SetEnabled(false);
    Frames(90);  // the end screen, as the ad plays
    bot.SetEnabled(true);
    gm().ContinueGame();
    PlayRuns(1, 600.0);
    ASSERT_EQ(replays.size(), 1u);
    const game::RunReplay& whole = replays[0];
    // Frames are counted on across the continue, so its frame lies past the first part's last one.
    EXPECT_GT(whole.continueFrame, part.frames);
    EXPECT_GT(whole.score, part.score);
    const game::ReplayOutcome out = game::PlayReplay(whole);
    EXPECT_TRUE(out.finished) << out.error;
    EXPECT_EQ(out.score, whole.score);
}

// A small replay by hand: every field set, every kind of touch.
game::RunReplay Sample() {
    game::RunReplay r;
    r.build = "1.0.0";
    r.retry = true;
    // No two bytes of the seed are equal, so a swapped or dropped byte shows in the round trip.
    r.seed = 0x0123456789abcdefULL;
    r.screenWidth = 540;
    r.screenHeight = 960;
    r.safetyNetTimer = 12.5f;
    r.prefs = {{DataManager::selectedRacketPref, 3}, {DataManager::xpPref, 1200}, {DataManager::racketOwnagePref, std::string("bbab")}};
    r.frames = 900;
    r.score = 7;
    r.experience = 70;
    r.continueFrame = 500;
    // The columns are frame, finger, phase, point and whether the touch was over the UI. Frames
    // ascend and stay below the run's 900, so the sample is valid until a case edits it.
    r.touches = {{10, 0, host::TouchPhase::Began, {-1.0f, -3.5f}, false},
                 {12, 0, host::TouchPhase::Ended, {-1.0f, -3.5f}, false},
                 {40, 1, host::TouchPhase::Began, {0.25f, -4.0f}, true},
                 {44, 1, host::TouchPhase::Canceled, {0.5f, 0.5f}, false}};
    r.timeScaleKeys = {100, 200};
    return r;
}

TEST(ReplayBytes, RoundTripKeepsEveryField) {
    const game::RunReplay r = Sample();
    std::string error;
    const std::optional<game::RunReplay> back = game::DecodeReplay(game::EncodeReplay(r), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->build, r.build);
    EXPECT_EQ(back->retry, r.retry);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->screenWidth, r.screenWidth);
    EXPECT_EQ(back->screenHeight, r.screenHeight);
    EXPECT_EQ(back->safetyNetTimer, r.safetyNetTimer);
    EXPECT_EQ(back->prefs, r.prefs);
    EXPECT_EQ(back->frames, r.frames);
    EXPECT_EQ(back->score, r.score);
    EXPECT_EQ(back->experience, r.experience);
    EXPECT_EQ(back->continueFrame, r.continueFrame);
    ASSERT_EQ(back->touches.size(), r.touches.size());
    for (size_t i = 0; i < r.touches.size(); ++i) {
        EXPECT_EQ(back->touches[i].frame, r.touches[i].frame);
        EXPECT_EQ(back->touches[i].finger, r.touches[i].finger);
        EXPECT_EQ(back->touches[i].phase, r.touches[i].phase);
        EXPECT_EQ(back->touches[i].point.x, r.touches[i].point.x);
        EXPECT_EQ(back->touches[i].point.y, r.touches[i].point.y);
        EXPECT_EQ(back->touches[i].overUi, r.touches[i].overUi);
    }
    EXPECT_EQ(back->timeScaleKeys, r.timeScaleKeys);
}

TEST(ReplayBytes, EveryCutOfAReplayIsRefused) {
    const std::string bytes = game::EncodeReplay(Sample());
    // Starts at zero bytes and stops one short of the whole, so no shorter beginning of a replay
    // may pass for a replay.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::string error;
        EXPECT_FALSE(game::DecodeReplay(std::string_view(bytes).substr(0, n), error)) << n << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

TEST(ReplayBytes, BadContentIsRefusedWithAReason) {
    struct Case {
        const char* name;
        // Gets the sample and its bytes. A case either changes the bytes directly or changes the
        // sample and encodes it again, which works because EncodeReplay writes bad values too and
        // leaves the refusing to DecodeReplay.
        void (*edit)(game::RunReplay&, std::string&);
        const char* reason;
    };
    // Byte 0 belongs to the opening mark and byte 3 holds the format number, so the 9 written
    // there is named in the reason.
    const Case cases[] = {
        {"not a replay", [](game::RunReplay&, std::string& b) { b[0] = 'X'; }, "not a replay"},
        {"another format", [](game::RunReplay&, std::string& b) { b[3] = 9; }, "format 9 unknown"},
        {"trailing bytes", [](game::RunReplay&, std::string& b) { b += '\0'; }, "bytes after"},
        {"a key no run reads",
         [](game::RunReplay& r, std::string& b) {
             // The store knows this key, but a replay may carry just those a run reads.
             r.prefs = {{DataManager::currencyPref, 99999}};
             b = game::EncodeReplay(r);
         },
         "not one a run reads"},
        {"a touch after the end",
         [](game::RunReplay& r, std::string& b) {
             // Frame 903 of 900. The last touch is the one moved, so the frames still ascend and
             // the end check is what answers.
             r.touches.back().frame = r.frames + 3;
             b = game::EncodeReplay(r);
         },
         "after the run's end"},
        {"a continue after the end",
         [](game::RunReplay& r, std::string& b) {
             r.continueFrame = r.frames + 1;
             b = game::EncodeReplay(r);
         },
         "continue frame out of bounds"},
        {"a touch not a number",
         [](game::RunReplay& r, std::string& b) {
             r.touches[0].point.x = std::numeric_limits<float>::quiet_NaN();
             b = game::EncodeReplay(r);
         },
         "not a number"},
        {"a build with a control character",
         [](game::RunReplay& r, std::string& b) {
             r.build = "1.0\n";
             b = game::EncodeReplay(r);
         },
         "control character"},
        {"more frames than an hour",
         [](game::RunReplay& r, std::string& b) {
             r.frames = game::RunReplay::kMostFrames + 1;
             b = game::EncodeReplay(r);
         },
         "frames out of bounds"},
        {"too large", [](game::RunReplay&, std::string& b) { b.resize(game::RunReplay::kMostBytes + 1); }, "too large"},
    };
    for (const Case& c : cases) {
        game::RunReplay r = Sample();
        std::string bytes = game::EncodeReplay(r);
        c.edit(r, bytes);
        std::string error;
        EXPECT_FALSE(game::DecodeReplay(bytes, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ReplayBytes, Base64RoundTripsAndRefusesWhatIsNotBase64) {
    // Lengths 0 to 4 cover both kinds of padding and none; the last string gives its length
    // because it begins with a zero byte.
    for (const std::string& s : {std::string(), std::string("a"), std::string("ab"), std::string("abc"), std::string("\0\xff\x10\x80", 4)})
        EXPECT_EQ(game::FromBase64(game::ToBase64(s)), s);
    EXPECT_EQ(game::ToBase64("abc"), "YWJj");
    // In turn: a length that is no multiple of four, padding inside a group, a group with one
    // letter, a character outside the alphabet, padding first, and padding before the last group.
    for (const char* bad : {"YWJ", "YW=j", "Y===", "YWJj!A==", "=AAA", "YQ==YQ=="}) EXPECT_FALSE(game::FromBase64(bad)) << bad;
}

}  // namespace
