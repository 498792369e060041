// The challenge slots: generation, the store record across launches, progress, claiming and its
// pay-out under kills, the countdown of empty slots, and tampered keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "challenges/ChallengeManager.h"
#include "powerups/PowerUpManager.h"
#include "CutOffStore.h"
#include "collection/CollectionManager.h"
#include "PlayFixture.h"
#include "game/Game.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"
#include "scene/SoundBank.h"
#include "scene/content/Content.h"

namespace {

using D = DataManager;

// A stored active challenge, as the generator would write it.
void PutChallenge(host::PrefStore& store, int slot, const std::string& objective, float goal, float progress,
                  const std::string& rewardType = "Currency", int reward = 20) {
    // Each row lists one slot's keys in the order objective, goal, progress, state, reward type,
    // reward amount, and the writes below index them by that position, so a column moved here has
    // to move there too. The slot is 0, 1 or 2 and isn't checked.
    const std::string* keys[][6] = {
        {&D::challenge1objectiveStringPref, &D::challenge1goalPref, &D::challenge1progressPref, &D::challenge1statePref,
         &D::challenge1rewardTypePref, &D::challenge1rewardAmountPref},
        {&D::challenge2objectiveStringPref, &D::challenge2goalPref, &D::challenge2progressPref, &D::challenge2statePref,
         &D::challenge2rewardTypePref, &D::challenge2rewardAmountPref},
        {&D::challenge3objectiveStringPref, &D::challenge3goalPref, &D::challenge3progressPref, &D::challenge3statePref,
         &D::challenge3rewardTypePref, &D::challenge3rewardAmountPref}};
    store.SetString(*keys[slot][0], objective);
    store.SetFloat(*keys[slot][1], goal);
    store.SetFloat(*keys[slot][2], progress);
    // State 1 marks an active challenge and 0 an empty slot. No timer key is written, so a slot
    // put here carries no wait of its own.
    store.SetInt(*keys[slot][3], 1);
    store.SetString(*keys[slot][4], rewardType);
    store.SetInt(*keys[slot][5], reward);
}

// The game's challenge controller on a store whose process a test can kill.
class Challenges : public ::testing::Test {
protected:
    void SetUp() override {
        // These keys have to be in the store before the launch reads it, which is why the tests
        // that wipe the disk write them again. "FirstChallenge" is left unset on purpose: the
        // launch then makes the fixed first challenge in slot 0, 15 shots for 20 coins, and many
        // tests below rely on it.
        store.SetInt("TutorialCompleted", 1);
        store.SetInt("VerNum", 3);
        Launch();
    }
    void TearDown() override { game.Quit(); }

    // A fresh process on whatever reached the disk.
    void Launch(uint64_t seed = 1) {
        // Lifts the write limit a test may have set, and must come before the launch so that the
        // new process can write again, including whatever it finishes or drops from an interrupted
        // pay-out. It also means that a test has to read writesLeft before it relaunches.
        store.writesLeft = -1;
        game::LaunchOptions options;
        options.seed = seed;
        game.Launch(options);
        // Both lists keep growing across the relaunches of one test, as nothing clears them. Of an
        // offer only the missing currency is kept.
        cm().sendToPurchases = [this](const std::string& m) { purchaseMessages.push_back(m); };
        cm().openPlugScreen = [this](const std::string&, const std::string& missing) { offers.push_back(missing); };
        // A frame of no length runs the per-frame work without moving the countdowns, so the tests
        // can compare a timer exactly right after a launch.
        game.Frame(0.0f);
    }

    // Advances game time and the wall clock together: the frame's dt drives the countdown while
    // playing, and the clock is what a later launch measures the time away with. A test that wants
    // time away advances the clock alone. At the default step 60 frames make a second.
    void Frames(int n, float dt = host::GameTime::kFrame) {
        for (int i = 0; i < n; ++i) {
            game.Frame(dt);
            clock.Advance(dt);
        }
    }

    // Writes the store and nothing else. The getters read a new goal at once, but the checks on
    // stored values and the slot's in-memory fields need a launch after it.
    void Put(int slot, const std::string& objective, float goal, float progress, const std::string& rewardType = "Currency",
             int reward = 20) {
        PutChallenge(store, slot, objective, goal, progress, rewardType, reward);
    }
    void OpenAllSlots() {
        store.SetInt(D::hasPurchasedChallengeSlot2pref, 1);
        store.SetInt(D::hasPurchasedChallengeSlot3pref, 1);
    }

    // A run that reports n shots.
    void RunWithShots(int n) {
        // Starting the run takes the snapshot of objectives that may gain; without it the reports
        // below would count nothing. The shots go in one at a time, so n shots are n reports, and
        // with n = 0 this merely starts a run.
        cm().HandleChallengesOnGameStart();
        for (int i = 0; i < n; ++i) cm().ProgressChallenges("Shots", 1.0f);
    }

    int Coins() { return game.Economy().wallet.Stored(progress::Currency::Coins); }
    int Diamonds() { return game.Economy().wallet.Stored(progress::Currency::Diamonds); }
    int Plays(const std::string& clip) { return sound.Count(clip); }

    ChallengeManager& cm() { return game.Challenges(); }

    // The game holds references to the three members before it, so it's declared after them:
    // members are built in this order and destroyed in reverse. One Game object serves all
    // launches of a test, and the store carries the data from one to the next.
    CutOffStore store;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game{store, clock, sound};
    std::vector<std::string> purchaseMessages;
    std::vector<std::string> offers;
};

// ---- The record and its generation ----

TEST_F(Challenges, FirstStartMakesTheFixedFirstChallengeSilently) {
    EXPECT_EQ(cm().GetChallengeString(0), "Shots");
    EXPECT_EQ(cm().GetChallengeGoal(0), 15.0f);
    EXPECT_EQ(cm().GetChallengeRewardType(0), "Currency");
    EXPECT_EQ(cm().GetChallengeReward(0), 20);
    EXPECT_EQ(cm().slots[0].state, 1);
    // This key records that the fixed challenge has been made. With it at 1 a launch leaves an
    // empty first slot empty, which is why tests that need that set it themselves.
    EXPECT_EQ(store.GetInt("FirstChallenge"), 1);
    EXPECT_EQ(Plays("newChallengeSound"), 0);
    // The other slots wait a full period once they open; only the third's wait is written.
    EXPECT_FALSE(cm().slots[1].access);
    EXPECT_EQ(cm().slots[1].timer, 120.0f);
    EXPECT_FALSE(store.HasKey(D::challenge2timerPref));
    EXPECT_EQ(store.GetFloat(D::challenge3timerPref), 120.0f);

    // A relaunch keeps it and makes no other.
    Launch(7);
    // The other seed rules out that an equal challenge merely came out of the same random sequence
    // again.
    EXPECT_EQ(cm().GetChallengeString(0), "Shots");
    EXPECT_EQ(game.Host().analytics.Count("Challenge", "Determine"), 0);
}

// Draws 400 challenges at each of six levels, checks every draw against its template row, and
// gathers the tiers and reward types seen. The sets then show that the whole range was reached and
// not exceeded, which no single draw can show.
TEST_F(Challenges, DrawsScaleWithTheLevel) {
    OpenAllSlots();
    Launch();
    const content::ChallengeTemplates& t = content::ShippedChallengeTemplates();
    // A challenge pays per tier of its goal: experience by the level, coins 20, diamonds 2.
    struct Case { int shownLevel; int topTier; int xpPerTier; };
    // The levels sit on both sides of the steps. The top tiers fit the shown level divided by 5,
    // held between 1 and 5: 9 gives 1, 10 gives 2, 24 gives 4, 25 gives 5 and 80 is held at 5. The
    // experience per tier fits 250 plus 10 per shown level, so level 10 gives 350.
    for (const Case c : {Case{1, 1, 260}, Case{9, 1, 340}, Case{10, 2, 350}, Case{24, 4, 490}, Case{25, 5, 500},
                         Case{80, 5, 1050}}) {
        // playerLevel counts from 0 while the player is shown one more, so shown level 10 is
        // stored as 9. Template requirements are compared with the shown level below.
        rally::state.playerLevel = c.shownLevel - 1;
        std::set<int> tiers;
        std::set<std::string> rewardTypes;
        for (int draw = 0; draw < 400; ++draw) {
            // Drawing replaces whatever the slot holds, so no claim or trash is needed between
            // draws. Slot 1 is used, which leaves the first challenge in slot 0 alone.
            cm().DetermineNewChallenge(1);
            std::string objective = cm().GetChallengeString(1);
            // Strip the link: a category word and two digits.
            for (const char* category : {"Character", "Racket", "Ball", "Map"})
                if (objective.rfind(category, 0) == 0) objective = objective.substr(std::string(category).size() + 2);
            // The templates are keyed by the bare action. "Racket03Shots" has lost 6 + 2 = 8
            // characters by now and is looked up as "Shots"; an unlinked objective arrives
            // unchanged.
            const auto found = std::find_if(t.begin(), t.end(), [&](const ChallengeTemplate& row) { return row.action == objective; });
            // This has to stop the test on a miss, because the lines below dereference the row.
            ASSERT_NE(found, t.end()) << cm().GetChallengeString(1);
            EXPECT_LE(found->level, c.shownLevel) << objective;
            const float goal = cm().GetChallengeGoal(1);
            // The division drops any remainder, and the next check catches one: with a base goal
            // of 15, a goal of 45 gives tier 3 and 3 * 15 = 45 passes, while 50 also gives tier 3
            // but fails against 45.
            const int tier = static_cast<int>(goal) / found->baseGoal;
            EXPECT_EQ(goal, static_cast<float>(tier * found->baseGoal));
            tiers.insert(tier);

            const std::string type = cm().GetChallengeRewardType(1);
            rewardTypes.insert(type);
            const int perTier = type == "Experience" ? c.xpPerTier : type == "Currency" ? 20 : 2;
            // At shown level 10, a tier 2 challenge pays 2 * 350 = 700 experience, 40 coins or 4
            // diamonds.
            const int expected = tier * perTier;
            EXPECT_EQ(cm().GetChallengeReward(1), expected) << type;
            EXPECT_EQ(cm().GetChallengeProgress(1), 0.0f);
        }
        // A set is sorted, so its first and last elements are the lowest and highest tier drawn.
        // The 400 draws make it very unlikely that a possible tier or reward type never comes up.
        EXPECT_EQ(*tiers.begin(), 1) << "level " << c.shownLevel;
        EXPECT_EQ(*tiers.rbegin(), c.topTier) << "level " << c.shownLevel;
        EXPECT_EQ(rewardTypes.size(), 3u) << "level " << c.shownLevel;
    }
    // One sound per draw and none besides: the fixed first challenge and the launches before the
    // loop added nothing to the count.
    EXPECT_EQ(Plays("newChallengeSound"), 6 * 400);
}

TEST_F(Challenges, ItemLinksNeedTwoItemsInSightAndCountThemInOrder) {
    OpenAllSlots();
    Launch();
    // Requirements out of order: the link counts qualifying items, not catalogue indexes.
    Catalogue& c = game.Collection().catalogue;
    // Puts every item out of sight so that the test can bring them back one by one. With a single
    // racket at requirement 1 and the shown level at 1, one item qualifies, which is one too few
    // for a link.
    for (CharacterItem& item : c.characters) item.levelRequirement = 90;
    for (RacketItem& item : c.rackets) item.levelRequirement = 90;
    for (BallItem& item : c.balls) item.levelRequirement = 90;
    for (MapItem& item : c.maps) item.levelRequirement = 1000;
    c.rackets[0].levelRequirement = 1;
    rally::state.playerLevel = 0;
    for (int draw = 0; draw < 200; ++draw) {
        cm().DetermineNewChallenge(1);
        // Digits appear in an objective only as part of a link, so finding none means that the
        // draw is unlinked.
        EXPECT_EQ(cm().GetChallengeString(1).find_first_of("0123456789"), std::string::npos) << cm().GetChallengeString(1);
    }
    // Racket 5 becomes the second one in sight. The links now run over 00 and 01; a "Racket05"
    // among them would mean that the catalogue index had been used.
    c.rackets[5].levelRequirement = 1;
    std::set<std::string> links;
    for (int draw = 0; draw < 300; ++draw) {
        cm().DetermineNewChallenge(1);
        const std::string objective = cm().GetChallengeString(1);
        // Eight characters hold "Racket" and its two digits, so links with different actions fall
        // together and the set keeps just the item part.
        if (objective.find_first_of("0123456789") != std::string::npos) links.insert(objective.substr(0, 8));
    }
    EXPECT_EQ(links, (std::set<std::string>{"Racket00", "Racket01"}));
}

TEST_F(Challenges, DescriptionsFillInTheGoalAndNameTheItem) {
    OpenAllSlots();
    Launch();
    const Catalogue& c = game.Collection().catalogue;
    // Written after the launch: the description reads the goal from the store when it's asked for.
    // The slot number supplies only the goal, while the string passed in decides the sentence and
    // the item, so slot 2 can hold "Shots" and still describe "Racket03Shots". Whole goals print
    // without decimals, 12.0 as "12", and 2.5 stays "2.5".
    Put(1, "Map05Coins", 12.0f, 0.0f);
    Put(2, "Shots", 2.5f, 0.0f);
    EXPECT_EQ(cm().GetChallengeDescWithChallengeString("Map05Coins", 1), "pick up 12 coins at " + c.maps[5].name);
    EXPECT_EQ(cm().GetChallengeDescWithChallengeString("Racket03Shots", 2), "hit 2.5 shots with " + c.rackets[3].name);
    // Digits that are no number name the first item; an objective of no template reads as nothing.
    EXPECT_EQ(cm().GetChallengeDescWithChallengeString("BallxxDash", 1), "dash 12 times with " + c.balls[0].name);
    EXPECT_EQ(cm().GetChallengeDescWithChallengeString("Juggle", 1), "");
    // An item number past the end of the catalogue drops the "with" part but keeps the sentence
    // and its goal, rather than reading outside the list.
    EXPECT_EQ(cm().GetChallengeDescWithChallengeString("Racket99Shots", 1), "hit 12 shots");
    // Each underscore in a description stands for the goal and is replaced by the number with a
    // space on both sides. That is why "hit_shots" reads "hit 15 shots", and why two underscores
    // give the doubled spaces expected here.
    cm().templates[0].description = "_ and _";
    EXPECT_EQ(cm().GetChallengeDescWithChallengeString("Shots", 1), " 12  and  12 ");
}

// Scripts reach the slots and the templates by the numbered and listed names.
TEST_F(Challenges, TheConsoleNamesReachEachSlotAndTemplateColumn) {
    host::Registry& r = game.Registry();
    // The names count slots from 1 and the array from 0. Set takes its value as text and returns
    // an empty string on success, otherwise a message.
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        const std::string n = std::to_string(slot + 1);
        const std::string c = "ChallengeManager.";
        ASSERT_EQ(r.Set(c + "challenge" + n + "timer", std::to_string(10 + slot)), "");
        ASSERT_EQ(r.Set(c + "slot" + n + "levelRequirement", std::to_string(50 + slot)), "");
        ASSERT_EQ(r.Set(c + "endScreenChallenge" + n + "oldProgress", "0.5"), "");
        // This one is checked the other way round: the field is changed in code and read back
        // through its console name.
        cm().slots[slot].runObjective = "Dash" + n;
        EXPECT_EQ(r.Get(c + "prefSaverChallengeString" + n)->s, "Dash" + n);
    }
    // Reading back in a second loop, after all three slots were written, exposes a name bound to
    // the wrong slot, since its value would have been overwritten or left unset.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(cm().slots[slot].timer, static_cast<float>(10 + slot));
        EXPECT_EQ(cm().slots[slot].levelRequirement, 50 + slot);
        EXPECT_EQ(cm().slots[slot].oldProgress, 0.5f);
    }
    EXPECT_FALSE(r.HasField("ChallengeManager.challengeSlot1unlockLevelReqText"));  // the first is never sold

    // The four list names are columns of this one vector, put together from its rows when read.
    // Replacing the rows therefore changes all four at once, in row order.
    cm().templates = {{"Shots", "hit_shots", 25, 1}, {"Dash", "dash_times", 10, 2}};
    EXPECT_EQ(host::ToJson(*r.Get("ChallengeManager.challengeStrings")), R"(["Shots", "Dash"])");
    EXPECT_EQ(host::ToJson(*r.Get("ChallengeManager.challengeDescriptions")), R"(["hit_shots", "dash_times"])");
    EXPECT_EQ(host::ToJson(*r.Get("ChallengeManager.challengeTierStages")), "[25, 10]");
    EXPECT_EQ(host::ToJson(*r.Get("ChallengeManager.challengeLevelRequirements")), "[1, 2]");
    EXPECT_NE(r.Set("ChallengeManager.challengeStrings", "[]"), "") << "the templates are authored, not set";
}

TEST_F(Challenges, SlotsOpenByLevelOrPurchaseAndOutOfRangeSlotsAreNeutral) {
    // The second slot opens at playerLevel 19, so 18 is the last level without it. The third slot
    // is revealed as soon as the second is open, but being revealed doesn't open it.
    rally::state.playerLevel = 18;
    EXPECT_TRUE(cm().HasAccessToChallengeSlot(0));
    EXPECT_FALSE(cm().HasAccessToChallengeSlot(1));
    EXPECT_FALSE(cm().ChallengeSlotIsRevealed(2));
    rally::state.playerLevel = 19;
    EXPECT_TRUE(cm().HasAccessToChallengeSlot(1));
    EXPECT_TRUE(cm().ChallengeSlotIsRevealed(2));
    EXPECT_FALSE(cm().HasAccessToChallengeSlot(2));
    // The purchase is honoured without a relaunch, because the check looks at the store when
    // called.
    store.SetInt(D::hasPurchasedChallengeSlot3pref, 1);
    EXPECT_TRUE(cm().HasAccessToChallengeSlot(2));
    // Neither end of the range may reach the arrays: 3 is the first index past the slots. The
    // getters answer with zero or empty text, and claiming or trashing such a slot leaves the real
    // ones as they were.
    for (int bad : {-1, 3, 1000}) {
        EXPECT_FALSE(cm().HasAccessToChallengeSlot(bad));
        EXPECT_FALSE(cm().ChallengeSlotIsRevealed(bad));
        EXPECT_EQ(cm().GetChallengeGoal(bad), 0.0f);
        EXPECT_EQ(cm().GetChallengeString(bad), "");
        EXPECT_EQ(cm().GetChallengeRewardType(bad), "");
        cm().ClaimChallenge(bad);
        cm().TrashChallenge(bad);
    }
    EXPECT_EQ(cm().GetChallengeState(0), 1);
}

// ---- Progress ----

TEST_F(Challenges, ProgressCountsOnlyWhileTheLinkedItemIsInUse) {
    OpenAllSlots();
    Put(0, "Racket03Coins", 10.0f, 0.0f);
    Put(1, "Coins", 10.0f, 0.0f);
    Launch();
    // Racket 2 is in use while slot 0 asks for racket 3, so the five coins count for the unlinked
    // challenge in slot 1 alone.
    CollectionManager::state.currentRacket = 2;
    cm().HandleChallengesOnGameStart();
    cm().ProgressChallenges("Coins", 5.0f);
    EXPECT_EQ(cm().GetChallengeProgress(0), 0.0f);
    EXPECT_EQ(cm().GetChallengeProgress(1), 5.0f);
    // Changing the racket in the middle of the run takes effect at the next report: the link is
    // checked when progress is reported, not when the run starts.
    CollectionManager::state.currentRacket = 3;
    cm().ProgressChallenges("Coins", 1.0f);
    EXPECT_EQ(cm().GetChallengeProgress(0), 1.0f);
    EXPECT_TRUE(cm().IsItemLinkedWithChallenge("Racket", 3));
    // The stored digits are "03" and are compared as a number, so 3 matches and 30 doesn't.
    EXPECT_FALSE(cm().IsItemLinkedWithChallenge("Racket", 30));
    // Digits that are no number link the first item.
    EXPECT_FALSE(cm().CheckIfChallengeReqsAreMet("Racket3xCoins"));
    CollectionManager::state.currentRacket = 0;
    EXPECT_TRUE(cm().CheckIfChallengeReqsAreMet("Racket3xCoins"));
    EXPECT_TRUE(cm().CheckIfChallengeReqsAreMet("Coins"));
}

TEST_F(Challenges, OnlyTheObjectivesARunStartedWithGainAndEmptySlotsNever) {
    OpenAllSlots();
    Launch();
    // Before any run the snapshot is empty: nothing counts.
    cm().ProgressChallenges("Shots", 3.0f);
    EXPECT_EQ(cm().GetChallengeProgress(0), 0.0f);
    cm().HandleChallengesOnGameStart();
    // The slot is active and its objective fits the report, but the snapshot was taken before it
    // existed. Slot 0, which was there at the start, gains the 3.
    Put(1, "Shots", 10.0f, 0.0f);  // drawn after the run started
    cm().ProgressChallenges("Shots", 3.0f);
    EXPECT_EQ(cm().GetChallengeProgress(0), 3.0f);
    EXPECT_EQ(cm().GetChallengeProgress(1), 0.0f);
    // The snapshot still names this objective after the trash, so the slot's own state has to be
    // checked too; otherwise an empty slot would collect progress.
    cm().TrashChallenge(0);
    cm().ProgressChallenges("Shots", 3.0f);
    EXPECT_EQ(cm().GetChallengeProgress(0), 0.0f);
    // Bad amounts move nothing.
    cm().HandleChallengesOnGameStart();
    // Slot 1 is part of the new snapshot, so only the amount itself can hold these reports back. A
    // NaN fails every ordered comparison, so a plain test for a negative amount would let it
    // through.
    for (float bad : {-5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        cm().ProgressChallenges("Shots", bad);
    cm().ProgressChallenges("", 1.0f);
    EXPECT_EQ(cm().GetChallengeProgress(1), 0.0f);
    // However much is reported, progress stays a number.
    for (int i = 0; i < 2; ++i) cm().ProgressChallenges("Shots", std::numeric_limits<float>::max());
    // Adding the largest float to itself gives infinity, so the sum has to be held back as well as
    // the amount.
    EXPECT_TRUE(std::isfinite(cm().GetChallengeProgress(1)));
}

TEST_F(Challenges, AScoreChallengeJumpsToFullAtItsScoreOnly) {
    Put(0, "Score", 30.0f, 0.0f);
    Launch();
    cm().HandleChallengesOnGameStart();
    // The score goes in as the third argument and the amount stays 0. A score of 29 against a goal
    // of 30 isn't partial progress: the bar stays at 0 until the goal is met.
    for (int score = 1; score <= 29; ++score) cm().ProgressChallenges("Score", 0.0f, static_cast<float>(score));
    EXPECT_EQ(cm().GetChallengeProgress(0), 0.0f);
    EXPECT_EQ(Plays("challengeCompletedSound"), 0);
    cm().ProgressChallenges("Score", 0.0f, 30.0f);
    EXPECT_EQ(cm().GetChallengeProgress(0), 30.0f);
    // A later, higher score neither moves the progress past the goal nor completes the challenge
    // again, so the sound count stays at 1.
    cm().ProgressChallenges("Score", 0.0f, 31.0f);
    EXPECT_EQ(cm().GetChallengeProgress(0), 30.0f);
    EXPECT_EQ(Plays("challengeCompletedSound"), 1);
}

TEST_F(Challenges, CompletionNotifiesOncePerReport) {
    OpenAllSlots();
    // Goal 16 next to the first challenge's 15 lets one report of 2 shots carry both from 14 to
    // completion, which is the case where two notifications could be played.
    Put(1, "Shots", 16.0f, 0.0f);
    Launch();
    host::SceneObject* holder = game.Host().scene.Create("Notification", nullptr, host::Space::Ui);
    // The animator is added by hand so that its clip plays can be counted, and the holder starts
    // hidden so that its appearing is the notification's doing.
    holder->animator.emplace();
    holder->SetActive(false);
    cm().ingameChallengeNotificationHolder = holder;
    int refreshes = 0;
    cm().refreshViews = [&refreshes] { ++refreshes; };

    RunWithShots(14);
    EXPECT_EQ(refreshes, 14);
    EXPECT_EQ(Plays("challengeCompletedSound"), 0);
    cm().ProgressChallenges("Shots", 2.0f);  // 14 -> 16 completes both slots at once
    EXPECT_EQ(cm().GetChallengeProgress(0), 16.0f);
    EXPECT_EQ(Plays("challengeCompletedSound"), 1);
    EXPECT_TRUE(holder->ActiveSelf());
    EXPECT_EQ(holder->animator->clipPlays, 1);
    cm().ProgressChallenges("Shots", 1.0f);  // past the goal: stored, no second notification
    EXPECT_EQ(cm().GetChallengeProgress(0), 17.0f);
    EXPECT_EQ(Plays("challengeCompletedSound"), 1);
    // One refresh per report, however many slots it moves: 14 single shots, the double one and the
    // last make 16.
    EXPECT_EQ(refreshes, 16);
    // The notification stays up for about two and a half seconds. 149 frames are 2.48 s and 152
    // are 2.53 s, so the two checks sit on either side of the hiding frame.
    Frames(149);
    EXPECT_TRUE(holder->ActiveSelf());
    Frames(3);
    EXPECT_FALSE(holder->ActiveSelf());
}

TEST_F(Challenges, TheEndScreenRowsAreBuiltAndNameTheirChallenges) {
    EXPECT_EQ(cm().slots[0].endDescription->text->text, "hit 15 shots");
    EXPECT_EQ(cm().slots[1].endDescription->text->text, "");  // locked
    cm().TrashChallenge(0);
    EXPECT_EQ(cm().slots[0].endDescription->text->text, "");
    // A run started on an emptied slot and one shot in it complete nothing, so the notification
    // stays hidden.
    RunWithShots(0);
    cm().ProgressChallenges("Shots", 1.0f);
    EXPECT_FALSE(cm().ingameChallengeNotificationHolder->ActiveSelf());

    // Every clip the controller plays is one the platform has.
    std::set<std::string> clips;
    // Only the clip names are of interest here; a name the controller asks for has to be among
    // those the synthesizer makes.
    for (const auto& [name, clip] : scene::SynthesizeSounds(8000)) clips.insert(name);
    const AudioManager& audio = game.Audio();
    for (const std::string& clip : {cm().barProgressSound, audio.newChallengeSound, audio.challengeCompletedSound,
                                    audio.trashSound, audio.mildErrorSound})
        EXPECT_TRUE(clips.count(clip)) << clip;
}

TEST_F(Challenges, PickUpsReportTheirCoinsAndDiamonds) {
    OpenAllSlots();
    Put(1, "Coins", 50.0f, 0.0f);
    Put(2, "Diamonds", 5.0f, 0.0f);
    Launch();
    cm().HandleChallengesOnGameStart();
    // The three coin pick-ups add up to 16 coins and the special one is worth one diamond, while
    // "Life" is reported as neither. The goals of 50 and 5 are out of reach, so nothing completes
    // on the way.
    for (const char* pickUp : {"Currency0", "Currency1", "Currency2", "SpecialCurrency", "Life"})
        PowerUpManager::instance->CollectPowerUp(pickUp);
    EXPECT_EQ(cm().GetChallengeProgress(1), 16.0f);
    EXPECT_EQ(cm().GetChallengeProgress(2), 1.0f);
}

TEST_F(Challenges, TheCollectionMarksTheItemsAChallengeNames) {
    Put(0, "Racket01Coins", 10.0f, 0.0f);
    Launch();
    rally::state.playerLevel = 60;  // every racket in sight
    CollectionManager& collection = game.Collection();
    collection.UpdateCollection("Racket");
    // Fetches the list entry anew on each call. The index is the position in the racket list,
    // which "Racket01" refers to from 0.
    const auto linkShown = [&](size_t i) {
        return ElementScript::Of(collection.racketListHolder->Child(i)).challengeLink->ActiveSelf();
    };
    EXPECT_TRUE(linkShown(1));
    EXPECT_FALSE(linkShown(0));
    EXPECT_FALSE(linkShown(2));
    collection.OpenPurchaseScreen("Racket", 1);
    EXPECT_TRUE(collection.purchaseScreenView.purchaseScreenActiveChallengeHolder->ActiveSelf());
    // The purchase screen is reused from one item to the next, so the marker shown for racket 1
    // has to be hidden again for racket 2.
    collection.OpenPurchaseScreen("Racket", 2);
    EXPECT_FALSE(collection.purchaseScreenView.purchaseScreenActiveChallengeHolder->ActiveSelf());
}

// ---- Claiming, trashing, refilling ----

TEST_F(Challenges, ACompletedChallengePaysExactlyOnce) {
    // Fifteen shots are exactly the goal of the first challenge, so it can be claimed.
    RunWithShots(15);
    const int before = Coins();
    cm().ClaimChallenge(0);
    cm().ClaimChallenge(0);  // the double tap finds the next, unplayed challenge
    EXPECT_EQ(Coins(), before + 20);
    EXPECT_EQ(Plays("mildErrorSound"), 1);
    EXPECT_EQ(cm().GetChallengeState(0), 1);
    EXPECT_EQ(cm().GetChallengeProgress(0), 0.0f);
    EXPECT_EQ(game.Host().analytics.Count("Challenge", "Claim"), 1);
    // A relaunch must not find the claim in the store again: the slot holds the next challenge by
    // now, with no progress, and tapping it pays nothing.
    Launch(3);
    cm().ClaimChallenge(0);
    EXPECT_EQ(Coins(), before + 20);
}

TEST_F(Challenges, ExperienceRewardsGoToTheExperience) {
    Put(0, "Dash", 10.0f, 10.0f, "Experience", 700);
    Launch();
    const int before = game.Economy().xp.amount;
    cm().ClaimChallenge(0);
    EXPECT_EQ(game.Economy().xp.amount, before + 700);
    // The experience is in the store as soon as the claim returns, not just in memory.
    EXPECT_EQ(store.GetInt(D::xpPref), before + 700);
}

// The next challenge is drawn before the reward is paid, so a reward that raises the level
// leaves a next challenge of the level it was claimed at. Below shown level 10 every draw is of
// tier 1, so each reward type has one amount there.
TEST_F(Challenges, AClaimDrawsTheNextChallengeAtTheLevelItWasClaimedAt) {
    int experienceDraws = 0;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Exactly the experience that level 8 requires, so the launch begins at shown level 9, the
        // last one below the second tier. It's written again in every round because the previous
        // claim added 5000.
        store.SetInt(D::xpPref, game.Economy().xp.levelRequirements[8]);
        Put(0, "Dash", 10.0f, 10.0f, "Experience", 5000);
        Launch(seed);
        const int claimedAt = rally::state.playerLevel;
        ASSERT_EQ(claimedAt, 8);
        cm().ClaimChallenge(0);
        // The reward has to carry the player past shown level 9. If it didn't, a draw made before
        // the pay and one made after it would look the same.
        ASSERT_GE(rally::state.playerLevel + 1, 10);
        const std::string type = cm().GetChallengeRewardType(0);
        // With claimedAt at 8 an experience draw pays 10 * 8 + 260 = 340. Drawn after the pay it
        // would give at least 350 per tier.
        const int expected = type == "Experience" ? 10 * claimedAt + 260 : type == "Currency" ? 20 : 2;
        EXPECT_EQ(cm().GetChallengeReward(0), expected) << type;
        // A coin or diamond draw can pay 20 or 2 at the new level as well and then proves nothing,
        // so at least one of the eight seeds has to draw experience.
        if (type == "Experience") ++experienceDraws;
    }
    EXPECT_GT(experienceDraws, 0) << "no seed drew an experience reward";
}

// Whatever write a kill lands after, the relaunch finds either nothing done (the challenge still
// there to claim, the slot still empty) or everything: paid once, next challenge drawn. Tapping
// once more then leaves the wallet changed exactly once.
TEST_F(Challenges, AKillBetweenAnyTwoWritesOfAPayOutNeitherPaysTwiceNorLosesIt) {
    struct Case {
        const char* name;
        bool refill;
    };
    for (const Case c : {Case{"claim", false}, Case{"refill", true}}) {
        // A claim pays 20 coins; a refill of an empty slot costs 2 diamonds and pays nothing.
        const int coinsDue = c.refill ? 0 : 20, diamondsDue = c.refill ? -2 : 0;
        // Runs the whole scenario again with one more write allowed each time, starting from none,
        // so that the kill falls after every write in turn. The loop ends with the first round in
        // which the claim finishes with writes to spare.
        for (int writes = 0;; ++writes) {
            // Wipes the disk beneath the write counter, which also removes "FirstChallenge", so
            // every round starts from the same fixed challenge of 15 shots.
            store.disk.DeleteAll();
            store.SetInt("TutorialCompleted", 1);
            store.SetInt("VerNum", 3);
            store.SetInt(D::specialCurrencyPref, 5);
            Launch();
            if (c.refill) cm().ResetChallenge(0);
            else RunWithShots(15);
            const int coins = Coins(), diamonds = Diamonds();

            // The limit is set after the preparation, so that only the writes of the claim count
            // against it.
            store.writesLeft = writes;
            cm().ClaimChallenge(0);
            // Read before the relaunch, which resets the limit. A claim that uses exactly its
            // allowance counts as cut too, which costs one more round and no coverage.
            const bool cut = store.writesLeft == 0;
            Launch();
            SCOPED_TRACE(std::string(c.name) + " cut after " + std::to_string(writes) + " writes");
            // The launch has either finished the recorded pay-out or had none to finish. An entry
            // left here would be paid again at the launch after.
            EXPECT_EQ(store.GetString(ChallengeManager::challengePayoutPref), "");
            const bool done = Coins() != coins || Diamonds() != diamonds;
            if (done) {
                EXPECT_EQ(Coins(), coins + coinsDue);
                EXPECT_EQ(Diamonds(), diamonds + diamondsDue);
                EXPECT_EQ(cm().GetChallengeState(0), 1);
                // The slot must hold the next challenge, not the finished one, or the coming tap
                // would be paid a second time.
                EXPECT_LT(cm().GetChallengeProgress(0), cm().GetChallengeGoal(0));
            } else {
                EXPECT_EQ(cm().GetChallengeState(0), c.refill ? 0 : 1);
                EXPECT_EQ(cm().GetChallengeProgress(0), c.refill ? 0.0f : 15.0f);
            }
            // The player taps again, and once more.
            for (int tap = 0; tap < 2; ++tap) {
                // If the kill left nothing done, the first tap pays and the second finds an
                // unplayed challenge; if all was done, both find one. In either case the totals
                // come to a single payment.
                cm().ClaimChallenge(0);
                EXPECT_EQ(Coins(), coins + coinsDue);
                EXPECT_EQ(Diamonds(), diamonds + diamondsDue);
            }
            if (!cut) break;
            // Stops the loop if the claim keeps writing without end.
            ASSERT_LT(writes, 40) << "the pay-out never finished";
        }
    }
}

// The same for a reward that raises the level: whichever write a kill lands after, the next
// challenge is the one drawn at the level the reward was claimed at (tier 1 below shown level 10).
TEST_F(Challenges, AKillDuringALevellingClaimKeepsTheDrawBeforeThePay) {
    for (int writes = 0;; ++writes) {
        SCOPED_TRACE("cut after " + std::to_string(writes) + " writes");
        store.disk.DeleteAll();
        store.SetInt("TutorialCompleted", 1);
        store.SetInt("VerNum", 3);
        // Keeps the launch from putting the fixed first challenge in the slot, so that it loads
        // the one written below.
        store.SetInt("FirstChallenge", 1);
        const int xp = game.Economy().xp.levelRequirements[8];
        store.SetInt(D::xpPref, xp);
        Put(0, "Dash", 10.0f, 10.0f, "Experience", 5000);
        Launch();
        ASSERT_EQ(rally::state.playerLevel, 8);

        store.writesLeft = writes;
        cm().ClaimChallenge(0);
        const bool cut = store.writesLeft == 0;
        Launch();
        EXPECT_EQ(store.GetString(ChallengeManager::challengePayoutPref), "");
        const int paid = store.GetInt(D::xpPref) - xp;
        // Nothing was paid, so the old challenge must still be there complete, with its reward and
        // full progress.
        if (paid == 0) {
            EXPECT_EQ(cm().GetChallengeReward(0), 5000);
            EXPECT_EQ(cm().GetChallengeProgress(0), 10.0f);
        } else {
            EXPECT_EQ(paid, 5000);
            const std::string type = cm().GetChallengeRewardType(0);
            // 340 is the experience for one tier at shown level 9. A relaunch that paid first and
            // drew afterwards, or drew a second time, would use the raised level and give a larger
            // amount.
            EXPECT_EQ(cm().GetChallengeReward(0), type == "Experience" ? 340 : type == "Currency" ? 20 : 2) << type;
            EXPECT_EQ(cm().GetChallengeProgress(0), 0.0f);
        }
        if (!cut) break;
        ASSERT_LT(writes, 60) << "the pay-out never finished";
    }
}

TEST_F(Challenges, TrashEmptiesTheSlotAndDiamondsRefillIt) {
    store.SetInt(D::specialCurrencyPref, 3);
    Put(0, "Shots", 10.0f, 3.0f);
    Launch();
    cm().TrashChallenge(0);
    EXPECT_EQ(Plays("trashSound"), 1);
    EXPECT_EQ(cm().GetChallengeState(0), 0);
    EXPECT_EQ(cm().GetChallengeProgress(0), 0.0f);
    EXPECT_EQ(cm().slots[0].timer, 120.0f);
    EXPECT_EQ(cm().GetChallengeString(0), "Shots");  // the last objective stays stored

    // On an empty slot the same call is a refill at 2 diamonds: 3 become 1, and the slot gets a
    // new challenge at once instead of after its wait.
    cm().ClaimChallenge(0);
    EXPECT_EQ(Diamonds(), 1);
    EXPECT_EQ(cm().GetChallengeState(0), 1);
    cm().TrashChallenge(0);
    cm().ClaimChallenge(0);  // one diamond is not enough
    // A refill that can't be afforded takes nothing and leaves the slot empty; it plays the error
    // sound and offers the missing currency.
    EXPECT_EQ(Diamonds(), 1);
    EXPECT_EQ(cm().GetChallengeState(0), 0);
    EXPECT_EQ(offers, std::vector<std::string>{"Diamonds"});
    EXPECT_EQ(Plays("mildErrorSound"), 1);
}

TEST_F(Challenges, ClaimingALockedSlotAsksToBuyItInOrder) {
    // Slots are sold in order, so this tap is ignored while the second slot is closed. The
    // messages count slots from 1: index 1 asks for "BuyChallengeSlot2".
    cm().ClaimChallenge(2);  // the third slot is not even shown yet
    cm().ClaimChallenge(1);
    EXPECT_EQ(purchaseMessages, std::vector<std::string>{"BuyChallengeSlot2"});
    store.SetInt(D::hasPurchasedChallengeSlot2pref, 1);
    cm().ClaimChallenge(2);
    EXPECT_EQ(purchaseMessages, (std::vector<std::string>{"BuyChallengeSlot2", "BuyChallengeSlot3"}));
    // The tap only asks for the purchase; the slot stays empty.
    EXPECT_EQ(cm().GetChallengeState(1), 0);
}

TEST_F(Challenges, AClaimBeforeTheGoalShakesThePanel) {
    host::SceneObject* panel = game.Host().scene.Create("Slot1", nullptr, host::Space::Ui);
    panel->animator.emplace();
    cm().slots[0].panel = panel;
    RunWithShots(14);
    // 14 of 15 shots: the claim is refused, the panel is shaken and the progress stays.
    cm().ClaimChallenge(0);
    EXPECT_EQ(panel->animator->TriggerCount("Shake"), 1);
    EXPECT_EQ(cm().GetChallengeProgress(0), 14.0f);
}

// ---- The countdown of empty slots ----

TEST_F(Challenges, AnEmptySlotsCountdownSurvivesRelaunchesAndTimeAway) {
    cm().TrashChallenge(0);
    Launch();  // before any periodic save
    EXPECT_EQ(cm().slots[0].timer, 120.0f);
    // The periodic save at 10 s keeps 110 s and the time; 70 s later (20 played, 60 away) 40 are left.
    Frames(20 * 60);
    // Only the clock moves here, as no frames run while the game is away. The next launch takes
    // the difference from the stored wait.
    clock.Advance(60.0);
    Launch();
    EXPECT_NEAR(cm().slots[0].timer, 40.0f, 1.1f);
    EXPECT_EQ(cm().GetChallengeState(0), 0);
    const float left = cm().slots[0].timer;
    Launch();  // quit again at once: the time away stays taken
    // The launch has to store the reduced wait and the new time together. With the old time still
    // in the store, the 70 seconds would come off the remaining 40 again and the slot would fill.
    EXPECT_EQ(cm().slots[0].timer, left);
    Frames(11 * 60);  // saved again
    // A clock set back an hour gives nothing, nor does a time away that is no number.
    clock.Advance(-3600.0);
    Launch();
    // Eleven seconds were played, but the stored value dates from the last periodic save, which
    // can lie about a second back. The tolerance of 1.1 covers that gap.
    EXPECT_NEAR(cm().slots[0].timer, left - 11.0f, 1.1f);
    cm().NegateTimeFromChallengeTimers(std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR(cm().slots[0].timer, left - 11.0f, 1.1f);
    EXPECT_EQ(cm().GetChallengeState(0), 0);
    // The conversion to int rounds down, so these frames stop about a tenth of a second short of
    // the end. The 20 frames after them are a third of a second and carry the countdown past zero.
    Frames(static_cast<int>((cm().slots[0].timer - 0.1f) * 60.0f));
    EXPECT_EQ(cm().GetChallengeState(0), 0);
    Frames(20);
    EXPECT_EQ(cm().GetChallengeState(0), 1);
}

TEST_F(Challenges, AnExpiredSlotWaitsForTheRunsEndAndLockedSlotsDoNotCount) {
    cm().TrashChallenge(0);
    cm().slots[0].timer = 0.5f;
    // Sixty frames outlast the half second left, but no challenge appears during a run; the first
    // frame after it fills the slot.
    rally::state.gameOn = true;
    Frames(60);
    EXPECT_EQ(cm().GetChallengeState(0), 0);
    rally::state.gameOn = false;
    Frames(1);
    EXPECT_EQ(cm().GetChallengeState(0), 1);
    // Slot 1 is locked: its clock stands.
    EXPECT_EQ(cm().slots[1].timer, 120.0f);
    // The slot's clock stood at 120, yet one frame fills it after these steps, so a bought slot
    // doesn't sit out the wait. UpdateGlobalChallengeAccess comes after the purchase is stored,
    // because it brings the slots' access up to date with the store.
    cm().BoughtSlotAftermath(1);
    store.SetInt(D::hasPurchasedChallengeSlot2pref, 1);
    cm().UpdateGlobalChallengeAccess();
    Frames(1);
    EXPECT_EQ(cm().GetChallengeState(1), 1);
}

// ---- A tampered store ----

TEST_F(Challenges, TamperedChallengeKeysLoadEmptyOrSane) {
    struct Case {
        const char* name;
        // These lambdas capture the fixture and write through its store, which a plain function
        // pointer couldn't hold.
        std::function<void()> tamper;
        int state;       // after the load
        float progress;  // after the load
    };
    const std::vector<Case> cases = {
        {"an unknown action", [this] { Put(0, "Juggle", 10, 0); }, 0, 0},
        {"an action with more after it", [this] { Put(0, "ShotsShots", 10, 0); }, 0, 0},
        {"a link past the catalogue", [this] { Put(0, "Racket99Shots", 10, 0); }, 0, 0},
        {"a link without digits", [this] { Put(0, "RacketShots", 10, 0); }, 0, 0},
        {"a negative goal", [this] { Put(0, "Shots", -5, 0); }, 0, 0},
        {"a goal of no number", [this] { Put(0, "Shots", std::numeric_limits<float>::quiet_NaN(), 0); }, 0, 0},
        {"a huge reward", [this] { Put(0, "Shots", 10, 10, "Currency", 1000000); }, 0, 0},
        {"a negative reward", [this] { Put(0, "Shots", 10, 10, "Currency", -50); }, 0, 0},
        {"an unknown reward type", [this] { Put(0, "Shots", 10, 10, "Lives", 5); }, 0, 0},
        {"a state of 7", [this] { Put(0, "Shots", 10, 0); store.SetInt(D::challenge1statePref, 7); }, 0, 0},
        {"a state as text", [this] { Put(0, "Shots", 10, 0); store.SetString(D::challenge1statePref, "1"); }, 0, 0},
        {"a locked slot", [this] { Put(2, "Shots", 10, 10); }, 0, 0},
        // Play stores progress uncapped: past the goal is kept, however far.
        {"progress past the goal", [this] { Put(0, "Shots", 15, 22); }, 1, 22},
        {"huge progress", [this] { Put(0, "Shots", 10, 1e30f); }, 1, 1e30f},
        {"negative progress", [this] { Put(0, "Shots", 10, -1e30f); }, 1, 0},
        {"progress of no number", [this] { Put(0, "Shots", 10, std::numeric_limits<float>::infinity()); }, 1, 0},
        {"goal and progress as ints", [this] {
             // Put writes both values as floats, and the ints then replace them under the same
             // keys. Numbers of either kind load, whereas text in a number's place empties the
             // slot.
             Put(0, "Shots", 0, 0);
             store.SetInt(D::challenge1goalPref, 12);
             store.SetInt(D::challenge1progressPref, 4);
         }, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.disk.DeleteAll();
        store.SetInt("TutorialCompleted", 1);
        store.SetInt("VerNum", 3);
        // With this set the launch can't fill slot 0 with the first challenge, so an empty slot
        // below is the loader's verdict on the stored values.
        store.SetInt("FirstChallenge", 1);
        c.tamper();
        Launch();
        const int slot = std::string(c.name) == "a locked slot" ? 2 : 0;
        EXPECT_EQ(cm().GetChallengeState(slot), c.state);
        // The stored state and the one in memory must agree; a slot emptied in memory alone would
        // come back at the next launch.
        EXPECT_EQ(cm().slots[slot].state, c.state);
        EXPECT_EQ(cm().GetChallengeProgress(slot), c.progress);
        if (c.state == 1) { EXPECT_GE(cm().GetChallengeGoal(slot), 1.0f); }
        const int coins = Coins();
        cm().ClaimChallenge(slot);
        // Even a stored reward of 1000000 on a finished challenge yields no more than the ordinary
        // 20 coins, because its slot was loaded empty.
        EXPECT_LE(Coins(), coins + 20);
        // The next launch finds a sane record and repairs nothing more.
        const auto ChallengeKeys = [this] {
            std::map<std::string, std::string> keys;
            // The challenge keys are picked out by the prefix they share. The values are turned
            // into text, so one comparison covers every stored type, and a NaN would equal itself.
            for (const auto& [key, value] : store.disk.Snapshot())
                if (key.rfind("eaa", 0) == 0)
                    keys[key] = std::visit([](const auto& v) { std::ostringstream o; o << v; return o.str(); }, value);
            return keys;
        };
        const auto loaded = ChallengeKeys();
        Launch();
        EXPECT_EQ(ChallengeKeys(), loaded);
    }
}

TEST_F(Challenges, ATamperedOrUnreadableJournalIsDropped) {
    // Each entry breaks one rule: an amount out of bounds, a slot beyond 2, a reward type that
    // doesn't exist, text that can't be read, and something left over after an otherwise readable
    // entry.
    for (const char* entry : {"0 Currency 999999 0", "5 Currency 20 0", "0 Lives 2 0", "junk", "0 Currency 20 0 x"}) {
        SCOPED_TRACE(entry);
        store.SetString(ChallengeManager::challengePayoutPref, entry);
        const int coins = Coins();
        Launch();
        EXPECT_EQ(Coins(), coins);
        // The entry is removed as well as ignored, so later launches don't meet it again.
        EXPECT_EQ(store.GetString(ChallengeManager::challengePayoutPref), "");
    }
}

// A stored wait is kept whatever its length (a scene with a longer default writes longer ones);
// one that is no number waits a full period.
TEST_F(Challenges, StoredTimersAreKeptAndOnlyOnesOfNoNumberWaitAFullPeriod) {
    struct Case {
        const char* name;
        // Nothing is captured by these lambdas, so a function pointer is enough and the store is
        // passed in.
        void (*store)(host::PrefStore&);
        float timer;
    };
    const Case cases[] = {
        {"longer than a full wait", [](host::PrefStore& p) { p.SetFloat(D::challenge1timerPref, 500.0f); }, 500.0f},
        {"a billion seconds", [](host::PrefStore& p) { p.SetFloat(D::challenge1timerPref, 1e9f); }, 1e9f},
        {"text", [](host::PrefStore& p) { p.SetString(D::challenge1timerPref, "soon"); }, 120.0f},
        {"no number", [](host::PrefStore& p) { p.SetFloat(D::challenge1timerPref, std::numeric_limits<float>::quiet_NaN()); }, 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Trashing writes a full wait of its own, so it has to come before the case's value. It
        // also keeps the slot empty, which is what makes the launch load a wait.
        cm().TrashChallenge(0);
        c.store(store);
        Launch();
        // An exact comparison works because neither the clock nor the frame after the launch moves
        // any time.
        EXPECT_EQ(cm().slots[0].timer, c.timer);
        EXPECT_EQ(store.GetFloat(D::challenge1timerPref), c.timer);
        EXPECT_EQ(cm().GetChallengeState(0), 0);
    }
}

// A launch rewrites nothing the game could have stored; one that finds damage says so once,
// however many keys it repairs.
TEST_F(Challenges, ALaunchRepairsOnlyDamageAndSaysSoOnce) {
    OpenAllSlots();
    const auto ChallengeKeys = [this] {
        std::map<std::string, host::PrefStore::Value> keys;
        for (const auto& [key, value] : store.disk.Snapshot())
            if (key.rfind("eaa", 0) == 0) keys.emplace(key, value);
        return keys;
    };
    // Values the game writes itself: 22 of 15 is a challenge played past its goal, which the
    // launch must not cut back.
    Put(0, "Shots", 15.0f, 22.0f);
    Put(1, "Dash", 10.0f, 3.0f);
    cm().TrashChallenge(2);
    store.SetFloat(D::challenge3timerPref, 500.0f);
    const auto kept = ChallengeKeys();
    testing::internal::CaptureStderr();
    Launch();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Keys and values are compared with their types, so a number rewritten as another kind would
    // show up as a change.
    EXPECT_EQ(ChallengeKeys(), kept);

    // One damaged key in each slot. The negative progress is set to 0 and its challenge survives,
    // the goal as text costs the second slot its challenge, and the timer as text falls back to
    // 120.
    store.SetFloat(D::challenge1progressPref, -4.0f);
    store.SetString(D::challenge2goalPref, "ten");
    store.SetString(D::challenge3timerPref, "soon");
    testing::internal::CaptureStderr();
    Launch();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("tablerally: the challenge key '", 0), 0u) << said;
    // Three repairs, but a single line of output.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(cm().GetChallengeProgress(0), 0.0f);
    EXPECT_EQ(cm().GetChallengeState(1), 0);
    EXPECT_EQ(cm().slots[2].timer, 120.0f);
}

// ---- The end screen ----

TEST_F(Challenges, TheEndScreenFillsTheBarsOneAfterAnother) {
    OpenAllSlots();
    Put(1, "Shots", 10.0f, 0.0f);
    Put(2, "Dash", 10.0f, 5.0f);
    Launch();
    host::SceneObject* bars[3];
    // Set after the launch, so that the test holds the very objects the end screen scales and
    // colours.
    for (size_t i = 0; i < 3; ++i) cm().slots[i].endBar = bars[i] = game.Host().scene.Create("Bar", nullptr, host::Space::Ui);

    // Five shots move the two shot challenges, to 5 of 15 and 5 of 10, while the dash challenge
    // stays at the 5 of 10 it was stored with.
    RunWithShots(5);
    cm().HandleChallengesOnEndgame(true);
    EXPECT_TRUE(cm().slots[0].soundBar);
    EXPECT_TRUE(cm().slots[1].soundBar);
    EXPECT_FALSE(cm().slots[2].soundBar);  // the dash challenge gained nothing
    // A bar without a gain stands at its full value from the start, as there is nothing to
    // animate.
    EXPECT_FLOAT_EQ(bars[2]->localScale.x, 0.5f);
    Frames(89);  // the 1.5 s wait
    EXPECT_FALSE(cm().slots[0].updateBar);
    Frames(3);
    EXPECT_TRUE(cm().slots[0].updateBar);
    // Counted from the end of the run, the second bar is due at 1.75 s, frame 105, and the third
    // at 2 s, frame 120. The checks fall on frames 102, 110 and 128, on either side of those
    // moments.
    Frames(10);  // then a quarter second per bar
    EXPECT_FALSE(cm().slots[1].updateBar);
    Frames(8);
    EXPECT_TRUE(cm().slots[1].updateBar);
    EXPECT_FALSE(cm().slots[2].updateBar);
    Frames(18);
    EXPECT_TRUE(cm().slots[2].updateBar);
    // All three bars have had their turn by now, but only the two that gained make a sound.
    EXPECT_EQ(Plays("barProgressSound"), 2);
    Frames(120);
    EXPECT_NEAR(bars[0]->localScale.x, 5.0f / 15.0f, 1e-3f);
    EXPECT_NEAR(bars[1]->localScale.x, 0.5f, 1e-3f);
    EXPECT_EQ(bars[1]->color, cm().challengeColorOrange);  // nears a half from below
    // This bar stands at exactly a half and is yellow, while the one approaching a half from below
    // is still orange: the colour changes at the half itself.
    EXPECT_EQ(bars[2]->color, cm().challengeColorYellow);
}

// ---- Through play ----

// A returning player's game with three open slots holding the given objectives.
class ChallengesInPlay : public PlayFixture {
protected:
    // Replaces the base fixture's set-up with nothing, so that LaunchWith can fill the store
    // before the game starts.
    void SetUp() override {}
    void LaunchWith(const std::vector<std::string>& objectives) {
        prefs.SetInt(D::hasPurchasedChallengeSlot2pref, 1);
        prefs.SetInt(D::hasPurchasedChallengeSlot3pref, 1);
        // Without this the launch would make the fixed first challenge in slot 0. The goal of 1000
        // below is far beyond what these short runs reach, so no challenge completes.
        prefs.SetInt("FirstChallenge", 1);
        for (size_t slot = 0; slot < objectives.size(); ++slot)
            PutChallenge(prefs, static_cast<int>(slot), objectives[slot], 1000.0f, 0.0f);
        Launch();
    }
    ChallengeManager& cm() { return game.Challenges(); }
};

TEST_F(ChallengesInPlay, PointsAndTheRunsEndAreReported) {
    LaunchWith({"Shots", "Score", "Games"});
    Serve();
    ASSERT_TRUE(UntilOpponentReturns());
    ReturnStraight();
    // The serve and the straight return are worth a point each, and the shot challenge gets the
    // same 2.
    ASSERT_EQ(rally::state.score, 2);
    EXPECT_EQ(cm().GetChallengeProgress(0), 2.0f);
    EXPECT_EQ(cm().GetChallengeProgress(1), 0.0f);  // a score below the goal shows nothing
    EXPECT_EQ(cm().GetChallengeProgress(2), 0.0f);
    // The finished game counts when the run ends, and before the end screen picks its bars, so
    // that slot 2 is among those that gained.
    gm().EndGame("Bounds");
    EXPECT_EQ(cm().GetChallengeProgress(2), 1.0f);
    EXPECT_TRUE(cm().slots[0].soundBar);
    EXPECT_TRUE(cm().slots[2].soundBar);
    EXPECT_FALSE(cm().slots[1].soundBar);
    EXPECT_TRUE(host().sequencer.IsRunning("GameOverChallengOrder"));
}

TEST_F(ChallengesInPlay, TheFirstPointAboveTheHiscoreCountsOnce) {
    // With a hiscore of 1, the second point is the first above it and the third is above it too.
    // Only the crossing counts, so the challenge stays at 1.
    prefs.SetInt(D::hiscorePref, 1);
    LaunchWith({"Hiscore", "Dash"});
    Serve();
    ASSERT_TRUE(UntilOpponentReturns());
    ReturnStraight();
    ASSERT_TRUE(UntilOpponentReturns());
    ReturnStraight();
    ASSERT_EQ(rally::state.score, 3);
    EXPECT_EQ(cm().GetChallengeProgress(0), 1.0f);
    gm().Dash(PlayerPos(), "Test");
    EXPECT_EQ(cm().GetChallengeProgress(1), 1.0f);
}

// A continue goes on with the same run: its first point passes the hiscore its first part set,
// and counts nothing more. The next new run counts again.
TEST_F(ChallengesInPlay, AContinuedRunDoesNotCountTheHiscoreAgain) {
    prefs.SetInt(D::hiscorePref, 1);
    LaunchWith({"Hiscore"});
    Serve();
    ASSERT_TRUE(UntilOpponentReturns());
    ReturnStraight();
    ASSERT_EQ(rally::state.score, 2);
    ASSERT_EQ(cm().GetChallengeProgress(0), 1.0f);
    gm().EndGame("Bounds");
    // The end of the run has stored 2 as the hiscore. The continued run's next point makes 3 and
    // beats it, which is exactly the case that must not count again.
    ASSERT_EQ(prefs.GetInt(D::hiscorePref), 2);
    Seconds(3.0f);  // the end screen has come and paid

    gm().ContinueGame();
    Seconds(1.0f);
    ServeSwipe();
    ASSERT_EQ(rally::state.score, 3);
    EXPECT_EQ(cm().GetChallengeProgress(0), 1.0f);
    gm().EndGame("Bounds");
    Seconds(3.0f);

    gm().RetryGame();
    Seconds(1.0f);
    // The continued run left a hiscore of 3. Starting the new run's score there makes its first
    // point the one that passes it, without playing three points first.
    rally::state.score = 3;
    ServeSwipe();
    ASSERT_EQ(rally::state.score, 4);
    EXPECT_EQ(cm().GetChallengeProgress(0), 2.0f);
}

TEST_F(ChallengesInPlay, WalkingAddsHalfTheDistanceAndPlayingItsSeconds) {
    LaunchWith({"Distance", "Time"});
    StartRun();
    // What the counters hold has not been reported yet.
    const auto walked = [this] { return cm().GetChallengeProgress(0) + 0.5f * rally::state.distanceThisGame; };
    // Progress is reported in portions, so the part still held by the run's counter is added. The
    // sum doesn't depend on when the last report fell.
    const auto played = [this] { return cm().GetChallengeProgress(1) + rally::state.durationThisGame; };
    const float walkedBefore = walked(), playedBefore = played();
    const host::Vec2 from = PlayerPos();
    Tap({3.0f, -3.0f});
    Seconds(5.0f);
    // Makes sure that some distance was really reported; the sum alone would also come out right
    // if everything were still in the counter.
    EXPECT_GT(cm().GetChallengeProgress(0), 0.0f);
    EXPECT_NEAR(walked() - walkedBefore, 0.5f * host::Distance(from, PlayerPos()), 0.02f);
    // The interval covers the tap as well as the five seconds, and the two extra frames account
    // for that.
    EXPECT_NEAR(played() - playedBefore, 5.0f + 2.0f / 60.0f, 0.01f);
}

}  // namespace
