// The progress components on their own, on a bare store: no scene, no controller.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "host/PrefStore.h"
#include "progress/DataManager.h"
#include "progress/Experience.h"
#include "progress/Lives.h"
#include "progress/Wallet.h"

TEST(WalletPart, AddsSaturatingSavesAndKnowsOnlyItsTwoNames) {
    host::MemoryPrefStore prefs;
    progress::Wallet wallet(prefs);
    wallet.Add(progress::Currency::Coins, INT_MAX - 5);
    // The first add stops 5 short of the limit, so this one would pass it by 95. Plain int
    // addition would overflow there; the sum has to stop at INT_MAX, in memory and in the store
    // alike.
    wallet.Add(progress::Currency::Coins, 100);
    EXPECT_EQ(wallet.coins.amount, INT_MAX);
    EXPECT_EQ(prefs.GetInt(DataManager::currencyPref), INT_MAX);
    // Saturation does not mean a floor at zero: a negative amount goes below it and is stored as
    // it is.
    wallet.Add(progress::Currency::Diamonds, -3);
    EXPECT_EQ(wallet.Stored(progress::Currency::Diamonds), -3);
    EXPECT_FLOAT_EQ(wallet.coins.shown.shown, 0.0f);  // it rolls there, it does not jump

    EXPECT_EQ(progress::ParseCurrency("Currency"), progress::Currency::Coins);
    EXPECT_EQ(progress::ParseCurrency("SpecialCurrency"), progress::Currency::Diamonds);
    EXPECT_FALSE(progress::ParseCurrency("currency").has_value());
    EXPECT_EQ(progress::Wallet::CoinAdPrice(0), 40);
    EXPECT_EQ(progress::Wallet::CoinAdPrice(99), 150);
}

TEST(ExperiencePart, StaysInsideTheTableAndAStoredAmountBelowItKeepsTheLevel) {
    host::MemoryPrefStore prefs;
    progress::Experience xp(prefs);
    xp.BuildLevelTable();
    xp.Add(INT_MAX);
    EXPECT_EQ(xp.amount, xp.levelRequirements[progress::Experience::kTopLevelEntry]);
    EXPECT_EQ(xp.Place(0, 0).shownLevel, 100);
    EXPECT_FLOAT_EQ(xp.wantedBarScale, 1.0f);
    // The amount is positive here, so adding INT_MIN cannot overflow, but the sum lies far below
    // zero and is held at 0.
    xp.Add(INT_MIN);
    EXPECT_EQ(xp.amount, 0);
    EXPECT_EQ(prefs.GetInt(DataManager::xpPref), 0);

    // No table entry fits a negative amount, so Place hands back the level passed as its second
    // argument.
    xp.amount = -5;  // only a console write gets here
    EXPECT_EQ(xp.Place(0, 7).level, 7);
}

// The level for an amount, as the games server places an account's summed experience too: a sum
// past the table is the top level, never one beyond it.
TEST(ExperiencePart, AnAmountsLevelStopsAtTheTop) {
    host::MemoryPrefStore prefs;
    progress::Experience xp(prefs);
    xp.BuildLevelTable();
    const std::vector<int>& t = xp.levelRequirements;
    const int top = progress::Experience::kTopLevelEntry;
    // Thresholds are tried from both sides: 49 is still level 1, 50 is level 2. A shown level is
    // one more than its table index, so t[2] opens level 3. The table has an entry past the top
    // one, and reaching it must not give level 101. The LL keeps the last product out of int range
    // trouble.
    const struct {
        long long amount;
        int level;
    } cases[] = {{-5, 1}, {0, 1}, {49, 1}, {50, 2}, {t[2] - 1, 2}, {t[2], 3}, {t[top] - 1, 99}, {t[top], 100},
                 {t[top + 1], 100}, {100LL * t[top], 100}};
    for (const auto& c : cases) EXPECT_EQ(progress::Experience::ShownLevel(t, c.amount), c.level) << c.amount;
}

TEST(LivesPart, TimeAwayRestoresLifeByLifeUntilFull) {
    struct Case {
        float seconds;
        int restored;
    };
    // A life takes 180 seconds: 179 gives none, 400 gives two with 40 left over. The huge value
    // stops at three, the number of lives used below.
    for (const Case c : std::vector<Case>{{-1.0f, 0}, {179.0f, 0}, {180.0f, 1}, {400.0f, 2}, {1e9f, 3}}) {
        host::MemoryPrefStore prefs;
        progress::Lives clock(prefs);
        int lives = 8;
        for (int i = 0; i < 3; ++i) clock.Use(lives, 8);
        ASSERT_TRUE(clock.lifeTimerRunning);
        int restored = 0;
        // The callback runs once per life due, and Restore inside it raises lives. At the cap the
        // timer stops and the callbacks end with it, however much time is left.
        clock.TakeTime(c.seconds, [&] {
            ++restored;
            if (clock.Restore(progress::LifeSource::Idle, lives, 8) == progress::Lives::Restored::Full) { EXPECT_EQ(lives, 8); }
        });
        EXPECT_EQ(restored, c.restored) << c.seconds;
        EXPECT_EQ(lives, 5 + c.restored) << c.seconds;
        EXPECT_EQ(clock.lifeTimerRunning, lives < 8) << c.seconds;
    }
}

TEST(SaveKeys, EveryKeyIsNamedOnceAndHoldsItsOwnSlot) {
    std::set<std::string> names, keys;
    for (const DataManager::SaveKey& k : DataManager::AllSaveKeys()) {
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        // The set holds the key strings themselves, not the pointers, so two variables with equal
        // text are caught.
        EXPECT_TRUE(keys.insert(*k.key).second) << k.name << " shares " << *k.key;  // two values, one slot
        EXPECT_EQ(k.key->size(), 4u) << k.name;
    }
    // Adding or removing a save key means changing this count too.
    EXPECT_EQ(names.size(), 47u);
    EXPECT_EQ(*DataManager::AllSaveKeys().front().key, DataManager::currencyPref);
}
