// The games service in the game: sign-in, the boards a run posts, the leaderboard screen filled
// from a loaded board, and the one-time restore of bought currency from the backup achievements.
#include <gtest/gtest.h>

#include <map>

#include "ProgressFixture.h"
#include "progress/Experience.h"
#include "progress/GPGSIds.h"
#include "progress/SocialManager.h"

namespace {

using host::ScoreEntry;
using Scores = std::vector<std::pair<std::string, int64_t>>;

const std::string kHiscore = GPGSIds::leaderboard_hiscores_v2;
const std::string kLevel = GPGSIds::leaderboard_top_level;
const std::string kShots = GPGSIds::leaderboard_most_shots;
const std::string kDiamondUnits = GPGSIds::achievement_hidden_2;
const std::string kCoinUnits = GPGSIds::achievement_hidden;

// A service with other players on its boards, whose loads can be made to fail.
struct CrowdedService final : host::GamesService {
    explicit CrowdedService(host::ServiceQueue& q) : queue(q) {}

    bool IsSignedIn() const override { return signedIn; }
    void SignIn(std::function<void(bool)> done) override {
        ++signIns;
        queue.Post([this, done] { signedIn = true; done(true); });
    }
    void ReportScore(const std::string&, int64_t, std::function<void(bool)>) override {}
    void IncrementAchievement(const std::string& id, int n, std::function<void(bool)> done) override {
        steps[id] += n;
        queue.Later(std::move(done))(true);
    }
    void LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) override {
        queue.Later(std::move(done))(!failLoads, failLoads ? 0 : steps[id]);
    }
    void LoadTopScores(const std::string& board, int count,
                       std::function<void(bool, std::vector<ScoreEntry>)> done) override {
        std::vector<ScoreEntry> page = failLoads ? std::vector<ScoreEntry>{} : top;
        if (page.size() > static_cast<size_t>(count)) page.resize(static_cast<size_t>(count));
        for (ScoreEntry& e : page) e.userName = board == kLevel ? "lvl-" + e.userName : e.userName;
        Answer([done, ok = !failLoads, page] { done(ok, page); });
    }
    void LoadPlayerScore(const std::string&, std::function<void(bool, std::optional<ScoreEntry>)> done) override {
        Answer([done, ok = !failLoads, line = failLoads ? std::nullopt : own] { done(ok, line); });
    }
    // Held answers come when the test lets them, in the order it chooses.
    void Answer(std::function<void()> answer) {
        if (hold) held.push_back(std::move(answer));
        else queue.Post(std::move(answer));
    }
    void ShowLeaderboards() override {}
    void ShowAchievements() override {}

    // n players, the best first: "p0" with 1000, "p1" with 990 ...
    void Crowd(int n) {
        top.clear();
        for (int k = 0; k < n; ++k)
            top.push_back({"id" + std::to_string(k), "p" + std::to_string(k), 1000 - 10 * k, k + 1});
    }

    host::ServiceQueue& queue;
    bool signedIn = false;
    bool failLoads = false;
    bool hold = false;
    std::vector<std::function<void()>> held;
    int signIns = 0;
    std::map<std::string, int64_t> steps;
    std::vector<ScoreEntry> top;
    std::optional<ScoreEntry> own;
};

class Social : public ProgressFixture {
protected:
    void SetUp() override { Returning(); }

    // A launch and the frames its sign-in, push and restore take.
    void LaunchSignedIn() {
        Launch();
        Frames(4);
    }
    void UseCrowd() { game.Services().games = &crowd; }

    SocialManager& social() { return *SocialManager::instance; }
    const Scores& Posted() { return game.ServiceDoubles().record.scores; }
    const Scores& Steps() { return game.ServiceDoubles().record.achievements; }
    void SignInWorks(bool works) { game.ServiceDoubles().games.SetSignInWorks(works); }
    const HiscoreElement& Row(size_t k) { return social().Rows(social().fullScoresListHolder).at(k); }
    static bool Shown(const host::SceneObject* o) { return o && o->ActiveSelf(); }

    CrowdedService crowd{game.Services().queue};
};

// ---- Sign-in ----

TEST_F(Social, TheFirstStartStoresTheAutomaticSignInAndASignInKeepsIt) {
    Launch();
    EXPECT_EQ(prefs.Find("AutoLogin"), host::PrefStore::Value(1));  // before the service answers
    Frames(2);
    EXPECT_TRUE(social().IsSignedIn());
    EXPECT_EQ(prefs.Find("AutoLogin"), host::PrefStore::Value(1));
}

TEST_F(Social, AFailedSignInStopsTheAutomaticOneUntilASignInFromAControlWorks) {
    SignInWorks(false);
    Launch();
    Frames(2);
    EXPECT_EQ(prefs.GetInt("AutoLogin"), 0);
    EXPECT_FALSE(social().IsSignedIn());

    SignInWorks(true);
    Launch();  // no automatic sign-in now
    Frames(3);
    EXPECT_FALSE(social().IsSignedIn());
    // The leaderboard control signs in instead of opening the screen.
    social().OpenFullLeaderboards();
    EXPECT_FALSE(Shown(social().leaderboardScreen));
    Frames(2);
    EXPECT_TRUE(social().IsSignedIn());
    EXPECT_EQ(prefs.GetInt("AutoLogin"), 1);
    EXPECT_FALSE(Shown(social().leaderboardScreen));
}

TEST_F(Social, RepeatedTapsWhileSignedOutAskForOneSignIn) {
    UseCrowd();
    prefs.SetInt("AutoLogin", 0);
    Launch();
    for (int k = 0; k < 3; ++k) social().ToLeaderboard();
    social().ToAchievement();
    Frames(1);
    EXPECT_EQ(crowd.signIns, 1);
    EXPECT_TRUE(social().IsSignedIn());
}

// ---- The boards a run posts ----

TEST_F(Social, ARunPostsItsScoreTheNextLevelAndTheTotalOfShotsInThatOrder) {
    prefs.SetInt(DataManager::totalShotsPref, 40);
    LaunchSignedIn();
    EndRunAt(12);
    EXPECT_EQ(Posted(), (Scores{{kHiscore, 12}, {kLevel, rally::state.playerLevel + 1}, {kShots, 52}}));
    // A worse run is posted too: the service keeps the best.
    EndRunAt(3);
    ASSERT_EQ(Posted().size(), 6u);
    EXPECT_EQ(Posted()[3], (std::pair<std::string, int64_t>{kHiscore, 3}));
    EXPECT_EQ(Posted()[5], (std::pair<std::string, int64_t>{kShots, 55}));
}

TEST_F(Social, EachTypeGoesToItsBoardOnEitherPlatformAndAnUnknownOneNowhere) {
    LaunchSignedIn();
    for (const char* type : {"Hiscore", "Level", "Shots", "Coins", ""}) {
        social().HandleLeaderboards(type, 7);
        social().AddHiscoreToLeaderboardApple(8, type);
    }
    EXPECT_EQ(Posted(), (Scores{{kHiscore, 7}, {"vexascore", 8}, {kLevel, 7}, {"vexalevel", 8}, {kShots, 7},
                                {"vexashots", 8}}));
}

TEST_F(Social, TheLevelBoardEndsAtNinetyNine) {
    progress::Experience table(prefs);
    table.BuildLevelTable();
    const struct { int level; bool posted; } cases[] = {{97, true}, {98, true}, {99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        prefs.SetInt(DataManager::xpPref, table.levelRequirements[static_cast<size_t>(c.level)]);
        LaunchSignedIn();
        ASSERT_EQ(rally::state.playerLevel, c.level);
        const size_t before = Posted().size();
        EndRunAt(0);
        Scores posted(Posted().begin() + static_cast<long>(before), Posted().end());
        Scores expected{{kHiscore, 0}};
        if (c.posted) expected.push_back({kLevel, c.level + 1});
        expected.push_back({kShots, prefs.GetInt(DataManager::totalShotsPref)});
        EXPECT_EQ(posted, expected);
    }
}

TEST_F(Social, ARunEndedSignedOutIsNeverPostedLater) {
    SignInWorks(false);
    LaunchSignedIn();
    EndRunAt(30);
    EXPECT_TRUE(Posted().empty());
    SignInWorks(true);
    social().Init();
    Frames(2);
    EXPECT_TRUE(Posted().empty());
    EndRunAt(4);
    EXPECT_EQ(Posted(), (Scores{{kHiscore, 4}, {kLevel, rally::state.playerLevel + 1}, {kShots, 34}}));
}

// ---- The leaderboard screen ----

TEST_F(Social, TheScreenFillsItsRowsAndTheOwnLineFromTheLoadedBoard) {
    UseCrowd();
    crowd.Crowd(40);
    crowd.own = ScoreEntry{"me", "Player", 321, 999};
    LaunchSignedIn();
    // The end screen's list is made at creation, the screen's at its first opening.
    EXPECT_EQ(social().endScreenHiscoresLeaderboardListHolder->Children().size(), 11u);
    EXPECT_EQ(social().fullScoresListHolder->Children().size(), 1u);
    social().OpenFullLeaderboards();
    EXPECT_TRUE(Shown(social().leaderboardScreen));
    EXPECT_EQ(social().fullLeaderboardViewSelected, "Hiscore");
    EXPECT_EQ(social().titlesAnimator->animator->state, 1);
    ASSERT_EQ(social().Rows(social().fullScoresListHolder).size(), 25u);
    // Until the answer comes, every row and the own line are loading.
    EXPECT_TRUE(Shown(Row(0).loadingScoresHolder));
    EXPECT_TRUE(Shown(social().leaderboardMyScoreLoading));
    Frames(1);

    // 40 scores fill the 25 rows, ranked and coloured, and the rest are skipped.
    EXPECT_EQ(Text(Row(0).posAndScoreText), "1. p0");
    EXPECT_EQ(Text(Row(0).scoreText), "1000");
    EXPECT_EQ(Text(Row(24).posAndScoreText), "25. p24");
    EXPECT_EQ(Text(Row(24).scoreText), "760");
    const host::Color expectedColors[] = {social().scoreGoldColor, social().scoreSilverColor,
                                          social().scoreBronzeColor, social().scoreNormalColor};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(Row(k).posAndScoreText->color, expectedColors[k]) << k;
    for (size_t k = 0; k < 25; ++k) {
        EXPECT_FALSE(Shown(Row(k).loadingScoresHolder)) << k;
        EXPECT_TRUE(Shown(Row(k).hiscoreSymbol)) << k;
        EXPECT_FALSE(Shown(Row(k).levelSymbol) || Shown(Row(k).shotsSymbol)) << k;
    }
    EXPECT_EQ(Text(social().leaderboardMyScoreText), "321");
    EXPECT_EQ(Text(social().leaderboardMyNameText), "999. Me");
    EXPECT_FALSE(Shown(social().leaderboardMyScoreLoading));
    EXPECT_TRUE(Shown(social().leaderboardMyScoreHiscore));

    // Another view: with 3 scores only 3 rows leave the loading state, each with the level symbol.
    crowd.Crowd(3);
    social().SelectViewLevels();
    Frames(1);
    EXPECT_EQ(social().titlesAnimator->animator->state, 2);
    EXPECT_EQ(Text(Row(2).posAndScoreText), "3. lvl-p2");
    EXPECT_TRUE(Shown(Row(2).levelSymbol));
    EXPECT_FALSE(Shown(Row(2).hiscoreSymbol));
    EXPECT_TRUE(Shown(Row(3).loadingScoresHolder));
    EXPECT_EQ(Text(Row(3).posAndScoreText), "");
    // The rows still loading are not drawn: no column of markers under a short board.
    EXPECT_EQ(Row(2).rowObject->groupAlpha.value_or(1.0f), 1.0f);
    EXPECT_EQ(Row(3).rowObject->groupAlpha.value_or(1.0f), 0.0f);
    EXPECT_EQ(Row(24).rowObject->groupAlpha.value_or(1.0f), 0.0f);
    EXPECT_TRUE(Shown(social().leaderboardMyScoreLevel));
    EXPECT_FALSE(Shown(social().leaderboardMyScoreHiscore));
}

TEST_F(Social, OnlyTheLatestViewFillsTheScreen) {
    UseCrowd();
    crowd.Crowd(5);
    LaunchSignedIn();
    crowd.hold = true;
    social().OpenFullLeaderboards();  // the best scores' answer is on its way ...
    social().SelectViewShots();       // ... when the player switches, and it comes last
    ASSERT_EQ(crowd.held.size(), 4u);
    for (auto answer = crowd.held.rbegin(); answer != crowd.held.rend(); ++answer) crowd.queue.Post(*answer);
    Frames(1);
    EXPECT_TRUE(Shown(Row(0).shotsSymbol));
    EXPECT_FALSE(Shown(Row(0).hiscoreSymbol));
    EXPECT_TRUE(Shown(social().leaderboardMyScoreShots));
    EXPECT_FALSE(Shown(social().leaderboardMyScoreHiscore));
    EXPECT_EQ(social().fullLeaderboardViewSelected, "Shots");
}

TEST_F(Social, AFailedLoadLeavesEmptyRowsAndNoLoadingMarker) {
    UseCrowd();
    crowd.Crowd(10);
    LaunchSignedIn();
    crowd.failLoads = true;
    social().OpenFullLeaderboards();
    Frames(1);
    for (size_t k = 0; k < 25; ++k) {
        EXPECT_FALSE(Shown(Row(k).loadingScoresHolder)) << k;
        EXPECT_EQ(Text(Row(k).posAndScoreText), "") << k;
    }
    EXPECT_FALSE(Shown(social().leaderboardMyScoreLoading));
    EXPECT_EQ(Text(social().leaderboardMyNameText), "");
    // The next opening loads again; the rows were made once.
    crowd.failLoads = false;
    social().CloseFullLeaderboards();
    Seconds(0.6f);
    EXPECT_FALSE(Shown(social().leaderboardScreen));
    social().OpenFullLeaderboards();
    Frames(1);
    EXPECT_EQ(Text(Row(9).posAndScoreText), "10. p9");
    EXPECT_EQ(social().fullScoresListHolder->Children().size(), 25u);
    // A player without a score is shown unranked.
    EXPECT_EQ(Text(social().leaderboardMyNameText), "- Me");
}

TEST_F(Social, ReopenedWhileClosingItStaysOpen) {
    LaunchSignedIn();
    social().OpenFullLeaderboards();
    social().CloseFullLeaderboards();
    Seconds(0.2f);
    social().OpenFullLeaderboards();
    Seconds(0.5f);
    EXPECT_TRUE(Shown(social().leaderboardScreen));
    EXPECT_EQ(social().leaderboardScreen->animator->state, 0);
}

TEST(SocialRank, TheOwnRankIsExactBelowAThousandThenInSteps) {
    const struct { int64_t rank; const char* text; } cases[] = {
        {1, "1."}, {999, "999."}, {1000, ">1k"}, {4999, ">1k"}, {5000, ">5k"}, {9999, ">5k"}, {10000, ">10k"},
        {99999, ">10k"}, {100000, ">100k"}, {999999, ">100k"}, {1000000, ">1M"}, {0, "-"}};
    for (const auto& c : cases) EXPECT_EQ(SocialManager::RankText(c.rank), c.text) << c.rank;
}

// ---- The backup of bought currency ----

TEST_F(Social, CoinsBoughtSignedOutArePushedAtTheNextSignIn) {
    SignInWorks(false);
    LaunchSignedIn();
    social().SaveCoins(1250);
    EXPECT_EQ(prefs.GetInt("CoiConvToPush"), 25);
    EXPECT_EQ(prefs.GetInt("CoiBoThisIns"), 25);
    SignInWorks(true);
    social().Init();
    Frames(3);
    EXPECT_EQ(Steps(), (Scores{{kDiamondUnits, 0}, {kCoinUnits, 25}}));
    EXPECT_EQ(prefs.GetInt("CoiConvToPush"), 0);
    EXPECT_EQ(prefs.GetInt("CoiBoThisIns"), 25);
    // Bought here, so nothing is restored.
    EXPECT_EQ(wallet().coins.amount, 0);
}

TEST_F(Social, ANewInstallationRestoresWhatTheAccountBoughtElsewhereOnce) {
    // The first installation buys 12 diamond units and 3 coin units.
    LaunchSignedIn();
    social().SaveDiamonds(600);
    social().SaveCoins(150 + 49);  // what does not fill a unit is not counted
    Frames(3);
    EXPECT_EQ(wallet().diamonds.amount, 0);

    // A fresh installation on the same account.
    prefs.DeleteAll();
    Returning();
    LaunchSignedIn();
    EXPECT_EQ(wallet().diamonds.amount, 600);
    EXPECT_EQ(wallet().coins.amount, 150);
    EXPECT_EQ(prefs.GetInt("AdsOn"), 0);
    EXPECT_EQ(prefs.GetInt("PurchasedSomething"), 1);
    EXPECT_EQ(prefs.GetInt("DiaRestore"), 1);
    EXPECT_EQ(prefs.GetInt("CoiRestore"), 1);

    // Never again on this installation: neither at the next start nor at a later push.
    LaunchSignedIn();
    social().SaveDiamonds(50);
    Frames(3);
    EXPECT_EQ(wallet().diamonds.amount, 600);
    EXPECT_EQ(wallet().coins.amount, 150);
}

TEST_F(Social, AnInstallationThatBoughtEverythingItselfIsCreditedNothing) {
    LaunchSignedIn();
    prefs.SetInt("AdsOn", 1);
    social().SaveDiamonds(150);
    Frames(3);
    // The restore ran at the first sign-in, before the purchase: the same units, nothing more.
    prefs.SetInt("DiaRestore", 0);
    social().LoadDiamonds();
    Frames(1);
    EXPECT_EQ(prefs.GetInt("DiaRestore"), 1);
    EXPECT_EQ(wallet().diamonds.amount, 0);
    EXPECT_EQ(prefs.GetInt("AdsOn"), 1);
    EXPECT_FALSE(prefs.HasKey("PurchasedSomething"));
}

TEST_F(Social, AFailedRestoreMarksNothingAndTheNextSignInRestores) {
    UseCrowd();
    crowd.steps[kDiamondUnits] = 12;
    crowd.failLoads = true;
    LaunchSignedIn();
    EXPECT_EQ(prefs.GetInt("DiaRestore"), 0);
    EXPECT_EQ(wallet().diamonds.amount, 0);

    crowd.failLoads = false;
    social().ProcessAuthentication(true);
    Frames(2);
    EXPECT_EQ(wallet().diamonds.amount, 600);
    EXPECT_EQ(prefs.GetInt("DiaRestore"), 1);
}

TEST_F(Social, TamperedCountsSendNoNegativeStepsAndCreditNoMore) {
    UseCrowd();
    crowd.steps[kCoinUnits] = 4;
    prefs.SetInt("CoiConvToPush", -30);
    prefs.SetInt("CoiBoThisIns", 4);
    LaunchSignedIn();
    EXPECT_EQ(crowd.steps[kCoinUnits], 4);
    EXPECT_EQ(wallet().coins.amount, 0);
    social().SaveCoins(-500);  // a refund adds no units
    EXPECT_EQ(prefs.GetInt("CoiBoThisIns"), 4);
}

}  // namespace
