// What survives a launch: the saved clock, the ownership strings, the wipe rules, the first
// frame's loads, and what tampered data turns into.
#include <cmath>
#include <limits>

#include "ProgressFixture.h"
#include "TempDir.h"
#include "progress/SavedClock.h"
#include "scene/content/Content.h"

namespace sc = savedclock;

// Reaches the running game's economy through its static pointer, for the functions in kTamperings
// that have no fixture at hand. It needs a launched game, since the pointer is followed without a
// check.
static progress::Economy& Economy() { return *progress::Economy::instance; }

// ---- The saved clock ----

TEST(SavedClock, EncodesUtcTicksWithTheLocalMarkerAndReadsThemBack) {
    // Ticks are tenths of a microsecond since the start of year one: 1767225600 seconds is
    // 17672256000000000 ticks, and adding the 621355968000000000 up to 1970 gives the number
    // below.
    const int64_t ticks2026 = sc::UtcTicksFromUnixMicros(1767225600LL * 1000000);  // 2026-01-01T00:00:00Z
    EXPECT_EQ(ticks2026, 639028224000000000LL);
    // The marker bit makes the text a negative number.
    EXPECT_EQ(std::to_string(sc::Encode(ticks2026)), "-8584343812854775808");

    const int64_t cases[] = {0, 1, ticks2026, sc::kMaxTicks, -1, -sc::kTicksPerDay + 1, -3600 * sc::kTicksPerSecond};
    for (int64_t ticks : cases) {
        const int64_t saved = sc::Encode(ticks);
        EXPECT_LT(saved, 0) << ticks;
        EXPECT_EQ(sc::Decode(saved), ticks) << ticks;
        EXPECT_EQ(sc::Parse(std::to_string(saved)), ticks) << ticks;
    }
}

TEST(SavedClock, NegativeTicksCarryTwoToTheSixtySecondAndOnlyADayOfThemComesBack) {
    // Below zero, 2^62 is added before the marker is set.
    EXPECT_EQ(static_cast<uint64_t>(sc::Encode(-1)), (uint64_t{1} << 63) | ((uint64_t{1} << 62) - 1));
    // Within a day below 2^62 reads as negative; further down it names no date at all.
    EXPECT_EQ(sc::Decode(sc::Encode(-sc::kTicksPerDay + 1)), -sc::kTicksPerDay + 1);
    // One tick past the day: adding 2^62 leaves a value too far below 2^62 to be taken as negative
    // and too large to be a date.
    EXPECT_EQ(sc::Decode(sc::Encode(-sc::kTicksPerDay - 1)), std::nullopt);
    // Beyond year 9999 neither.
    EXPECT_EQ(sc::Decode(sc::Encode(sc::kMaxTicks + 1)), std::nullopt);
}

TEST(SavedClock, ReadingMasksBothTopBits) {
    const int64_t ticks = 639028224000000000LL;
    // Sets bit 62 by hand on a marked value. Masking it gives the same ticks, so that bit alone
    // does not mark a negative time; closeness to 2^62 does.
    const int64_t both = static_cast<int64_t>(static_cast<uint64_t>(sc::Encode(ticks)) | (uint64_t{1} << 62));
    EXPECT_EQ(sc::Decode(both), ticks);
    EXPECT_EQ(sc::Decode(ticks), ticks);  // written without the marker
}

TEST(SavedClock, TextThatIsNoWholeNumberIsNoClock) {
    // The whole text must be digits with at most a minus sign: a trailing letter, a leading space
    // and a plus are refused, and so is a number of twenty nines, which does not fit 64 bits.
    for (const char* text : {"", "now", "12x", " -8584343812854775808", "+5", "1.5", "99999999999999999999"})
        EXPECT_EQ(sc::Parse(text), std::nullopt) << text;
}

// ---- The letter codec, clock texts and identifier tables ----

TEST(DataManagerTables, LetterCodec) {
    // One lower-case letter counts from a = 0; the other texts here read as 0, the same as a, so
    // the result does not tell a bad text from a real a.
    const std::pair<const char*, int> letters[] = {{"a", 0}, {"b", 1}, {"c", 2}, {"z", 25}, {"B", 0}, {"1", 0}, {"ab", 0}, {"", 0}};
    for (const auto& [letter, value] : letters) EXPECT_EQ(DataManager::IntFromAlphabet(letter), value) << letter;
    for (int n = 0; n < 26; ++n) EXPECT_EQ(DataManager::IntFromAlphabet(DataManager::AlphabetFromNumbre(n)), n);
    for (int n : {-1, 26, 1000}) EXPECT_EQ(DataManager::AlphabetFromNumbre(n), "a") << n;
}

TEST(DataManagerTables, MinutesAndSeconds) {
    // Fractions are dropped, 605.7 being 10 * 60 + 5. Seconds take two digits, minutes as many as
    // they need with no hours, and negative or NaN input reads as zero. The last row is capped:
    // 16666666 * 60 + 40 is 1000000000 seconds, not 1e12.
    const std::pair<float, const char*> times[] = {{605.7f, "10:05"}, {59.9f, "0:59"}, {60.0f, "1:00"}, {0.0f, "0:00"},
                                                   {-3.0f, "0:00"}, {std::nanf(""), "0:00"}, {5999.0f, "99:59"},
                                                   {1e12f, "16666666:40"}};
    for (const auto& [seconds, text] : times) EXPECT_EQ(DataManager::GetTimeWithFloat(seconds), text) << seconds;
}

TEST(DataManagerTables, IdentifiersFallBackToTheLastRow) {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    host::Host host(prefs, clock, sound);
    DataManager data(host);
    EXPECT_EQ(data.GetSymbolWithIdentifier("SafetyNet"), data.safetyNetSymbol);
    EXPECT_EQ(data.GetSymbolWithIdentifier("CoinPack3"), data.coinPack3sprite);
    EXPECT_EQ(data.GetSymbolWithIdentifier("Nothing"), data.coinSymbol);
    EXPECT_EQ(DataManager::GetNameWithIdentifier("UnlimitedLives"), "eternal racket");
    EXPECT_EQ(DataManager::GetDescWithIdentifier("CoinPack2"), "1250 coins");
    EXPECT_EQ(DataManager::GetNameWithIdentifier("Currency"), "name");
    EXPECT_EQ(DataManager::GetDescWithIdentifier("currency"), "desc");  // exact strings only
}

TEST(DataManagerTables, FixImageSizeShrinksToTheLimitsAndNeverEnlarges) {
    host::SceneObject img;
    img.image.emplace();
    img.rect.emplace();
    img.image->naturalSize = {200.0f, 100.0f};
    img.image->naturalPivot = {50.0f, 25.0f};
    img.rect->anchoredPosition = {7.0f, 9.0f};
    // The tighter limit sets one scale for both sides: 50 / 200 is 0.25 and 50 / 100 is 0.5, so
    // 200 by 100 becomes 50 by 25. The pivot turns from pixels to a share of the size, 50 / 200
    // and 25 / 100, and the final true puts the image back on its anchor.
    DataManager::FixImageSize(&img, 50, 50, true);
    EXPECT_EQ(img.image->size, (host::Vec2{50.0f, 25.0f}));
    EXPECT_EQ(img.rect->size, (host::Vec2{50.0f, 25.0f}));
    EXPECT_EQ(img.image->pivot, (host::Vec2{0.25f, 0.25f}));
    EXPECT_EQ(img.rect->anchoredPosition, (host::Vec2{0.0f, 0.0f}));

    img.image->naturalSize = {20.0f, 10.0f};
    img.rect->anchoredPosition = {7.0f, 9.0f};
    // Both sides fit already, so the natural size is used, and with false the position stays.
    DataManager::FixImageSize(&img, 50, 50, false);
    EXPECT_EQ(img.image->size, (host::Vec2{20.0f, 10.0f}));
    EXPECT_EQ(img.rect->anchoredPosition, (host::Vec2{7.0f, 9.0f}));

    DataManager::FixImageSize(nullptr, 50, 50, true);  // a missing image is left alone
}

// ---- Ownership strings ----

class Ownership : public ProgressFixture {
protected:
    void SetUp() override { Launch(); }
    // Makes a holder with that many children; WriteSaveString takes the length of the ownership
    // string from the child count, as the padding test shows.
    host::SceneObject* ListOf(int items) {
        host::SceneObject* holder = host().scene.Create("List");
        for (int i = 0; i < items; ++i) host().scene.Create("Item", holder);
        return holder;
    }
};

TEST_F(Ownership, WritesOnlyUpgradeExceptCapitalB) {
    struct Case { const char* stored; const char* state; int index; const char* result; };
    // Each letter is one item's state, at the item's index. A later letter replaces an earlier one
    // and not the reverse, so a leaves b alone; B is written over b although its character code is
    // lower. Index 5 on a two-letter string fills the gap with a, giving six letters.
    const Case cases[] = {
        {"bbbb", "a", 3, "bbbb"},
        {"baaa", "b", 3, "baab"},
        {"bbbb", "B", 3, "bbbB"},
        {"bbbb", "c", 0, "cbbb"},
        {"ba", "b", 5, "baaaab"},  // beyond the list: grown, not lost
        {"baaa", "bb", 1, "baaa"},  // not one letter: nothing written
        {"baaa", "b", -1, "baaa"},
    };
    for (const Case& c : cases) {
        prefs.SetString(DataManager::racketOwnagePref, c.stored);
        data().WriteSaveString(false, c.state, c.index, DataManager::racketOwnagePref, ListOf(4));
        EXPECT_EQ(prefs.GetString(DataManager::racketOwnagePref), c.result) << c.stored << " " << c.state << c.index;
    }
    prefs.SetString(DataManager::racketOwnagePref, "bbbB");
    // The plain b at index 2 counts as owned, while the capital B at index 3 does not.
    EXPECT_TRUE(data().OwnsSelectedItem("Racket", 2));
    EXPECT_FALSE(data().OwnsSelectedItem("Racket", 3));
}

TEST_F(Ownership, PadsToTheListAndCreatesWhenAbsent) {
    prefs.SetString(DataManager::ballOwnagePref, "bab");
    // Three letters are stored and the list has twelve items, so nine times a is added; the a for
    // index 0 cannot lower the b there.
    data().WriteSaveString(true, "a", 0, DataManager::ballOwnagePref, ListOf(12));
    EXPECT_EQ(prefs.GetString(DataManager::ballOwnagePref), "babaaaaaaaaa");
    prefs.SetString(DataManager::ballOwnagePref, "bbbbbbbbbbbbbb");
    data().WriteSaveString(true, "a", 0, DataManager::ballOwnagePref, ListOf(12));
    EXPECT_EQ(prefs.GetString(DataManager::ballOwnagePref), "bbbbbbbbbbbbbb");  // longer stays

    // Clears what the launch in SetUp stored, to reach the case of no string at all. The call then
    // writes one a per item and makes none of them owned.
    prefs.DeleteAll();
    data().WriteSaveString(true, "a", 0, DataManager::mapOwnagePref, ListOf(3));
    EXPECT_EQ(prefs.GetString(DataManager::mapOwnagePref), "aaa");
}

TEST_F(Ownership, TheFirstItemOfEveryCategoryIsOwnedAfterAFirstFrame) {
    for (const char* type : {"Character", "Racket", "Ball", "Map"}) {
        EXPECT_TRUE(data().OwnsSelectedItem(type, 0)) << type;
        EXPECT_FALSE(data().OwnsSelectedItem(type, 1)) << type;
        EXPECT_FALSE(data().OwnsSelectedItem(type, -1)) << type;
    }
    EXPECT_FALSE(data().OwnsSelectedItem("Currency", 0));
    EXPECT_FALSE(data().OwnsSelectedItem("character", 0));
}

// ---- Start-up ----

TEST_F(ProgressFixture, AFreshInstallationStartsWithTheDefaults) {
    Launch();
    EXPECT_EQ(prefs.GetInt("VerNum"), 3);
    EXPECT_EQ(prefs.GetFloat(DataManager::freeGiftTimerPref), 100.0f);
    EXPECT_EQ(prefs.GetFloat(DataManager::safetyNetTimerPref), 300.0f);
    EXPECT_EQ(prefs.GetString(DataManager::safetyNetSourcePref), "Beginner");
    EXPECT_EQ(prefs.GetInt(DataManager::livesPref), 8);
    EXPECT_EQ(prefs.GetFloat(DataManager::livesTimerPref), 180.0f);
    EXPECT_EQ(prefs.GetInt("AdsOn"), 1);
    // One letter per character of the shipped catalogue, the first owned.
    const size_t characters = content::ShippedCatalogue().characters.size();
    ASSERT_GT(characters, 1u);
    EXPECT_EQ(prefs.GetString(DataManager::characterOwnagePref), Padded("b", characters));
    EXPECT_EQ(prefs.GetString(DataManager::mapOwnagePref), Padded("b", content::ShippedCatalogue().maps.size()));
    EXPECT_TRUE(sc::Parse(prefs.GetString("sysString")).has_value());
    EXPECT_EQ(rally::state.lives, 8);
    EXPECT_FALSE(economy().lives.lifeTimerRunning);
    EXPECT_TRUE(gm().clocksView.safetyNetTimerHolder->ActiveSelf());
    EXPECT_EQ(Text(gm().menuView.versionText), "v" + host().appVersion + " (3)");
    EXPECT_EQ(Text(gm().menuView.menuLivesText), "8/8");
    EXPECT_EQ(Text(gm().menuView.menuHiscoreText), "0");
}

TEST_F(ProgressFixture, AReturningPlayerKeepsEverythingAndAdsStayOff) {
    // Launch reads the store, so whatever it should find has to be written before it.
    Returning();
    prefs.SetInt(DataManager::currencyPref, 120);
    prefs.SetInt(DataManager::specialCurrencyPref, 7);
    prefs.SetInt(DataManager::xpPref, 70);
    prefs.SetInt(DataManager::hiscorePref, 33);
    prefs.SetInt("AdsOn", 0);
    prefs.SetFloat(DataManager::safetyNetTimerPref, 0.0f);
    prefs.SetString(DataManager::characterOwnagePref, "abab");
    Launch();
    EXPECT_EQ(wallet().coins.amount, 120);
    EXPECT_EQ(wallet().coins.shown.shown, 120.0f);  // nothing rolls at launch
    EXPECT_EQ(wallet().diamonds.amount, 7);
    EXPECT_EQ(economy().xp.amount, 70);
    EXPECT_EQ(rally::state.playerLevel, 1);
    EXPECT_EQ(Text(gm().menuView.menuHiscoreText), "33");
    EXPECT_EQ(prefs.GetInt("AdsOn"), 0);
    EXPECT_FALSE(gm().clocksView.safetyNetTimerHolder->ActiveSelf());
    // The first letter is raised to b because the first item is owned from the start, the rest is
    // kept, and the string is padded: abab becomes bbab, then a for each further character.
    EXPECT_EQ(prefs.GetString(DataManager::characterOwnagePref),
              Padded("bbab", content::ShippedCatalogue().characters.size()));
    EXPECT_EQ(economy().xp.oldBarScale, economy().xp.wantedBarScale);
}

// A clock whose zone moves an hour back at a given instant, as summer time ends.
class ZoneChangingClock final : public host::WallClock {
public:
    int64_t NowUtcMicros() const override { return now; }
    int64_t LocalOffsetSeconds(int64_t utcMicros) const override { return utcMicros < change ? 7200 : 3600; }
    int64_t now = 1774000000LL * 1000000;
    // Half an hour after the starting time. It is declared after now because its initial value is
    // computed from it.
    int64_t change = now + 1800LL * 1000000;
};

TEST(TimeAway, IsTheDifferenceOfTheTwoLocalTimes) {
    host::MemoryPrefStore prefs;
    ZoneChangingClock clock;
    host::RecordingSound sound;
    game::Game game(prefs, clock, sound);
    prefs.SetInt("TutorialCompleted", 1);
    prefs.SetInt("VerNum", 3);
    game.Launch({});
    // A frame of zero length does the first frame's loads without taking time off the life clock.
    game.Frame(0.0f);
    prefs.SetInt(DataManager::livesPref, 7);
    prefs.SetFloat(DataManager::livesTimerPref, 100.0f);
    game.Quit();

    // An hour and a minute of real time across the change is one minute on the wall.
    clock.now += 3660LL * 1000000;
    game.Launch({});
    game.Frame(0.0f);
    EXPECT_EQ(rally::state.lives, 7);
    // The offset drops from 7200 to 3600, so 3660 - 3600 = 60 seconds count as away and 100 - 60 =
    // 40 remain.
    EXPECT_EQ(game.Economy().lives.livesTimer, 40.0f);
    EXPECT_EQ(game.Manager().currentDate, savedclock::UtcTicksFromUnixMicros(clock.now) + 3600 * sc::kTicksPerSecond);
}

// ---- Tampered data ----

static std::string TextOf(const host::SceneObject* o) { return o && o->text ? o->text->text : "<no text>"; }

// One way to spoil a stored value and the check of what the next launch made of it. The members
// are plain function pointers, so the lambdas cannot capture, and the checks reach the economy
// through Economy().
struct Tampering {
    const char* name;
    void (*tamper)(host::PrefStore&);
    void (*check)(GameManager&, host::PrefStore&);
};

const Tampering kTamperings[] = {
    {"lives as text", [](host::PrefStore& p) { p.SetString(DataManager::livesPref, "lots"); },
     [](GameManager&, host::PrefStore& p) { EXPECT_EQ(rally::state.lives, 8); EXPECT_EQ(p.GetInt(DataManager::livesPref), 8); }},
    {"negative lives", [](host::PrefStore& p) { p.SetInt(DataManager::livesPref, -5); },
     [](GameManager&, host::PrefStore& p) {
         // Brought up to zero, with the life clock started and the store corrected, so the bad
         // value does not come back at the next launch.
         EXPECT_EQ(rally::state.lives, 0);
         EXPECT_TRUE(Economy().lives.lifeTimerRunning);
         EXPECT_EQ(p.GetInt(DataManager::livesPref), 0);
     }},
    {"negative lives, unlimited bought", [](host::PrefStore& p) {
         // With unlimited lives bought the count is not held between 0 and 8, so -5 stays as it
         // is.
         p.SetInt(DataManager::livesPref, -5);
         p.SetInt(DataManager::hasPurchasedUnlimitedLivesPref, 1);
     }, [](GameManager&, host::PrefStore&) { EXPECT_EQ(rally::state.lives, -5); }},
    {"lives at the int's end, unlimited bought", [](host::PrefStore& p) {
         // Taking a life from the smallest int would overflow, which is undefined for signed
         // numbers. The check wants a result between -2000000 and zero, so the value has to be
         // raised before the subtraction.
         p.SetInt(DataManager::livesPref, std::numeric_limits<int>::min());
         p.SetInt(DataManager::hasPurchasedUnlimitedLivesPref, 1);
     }, [](GameManager& gm, host::PrefStore&) { gm.UseLife(); EXPECT_LT(rally::state.lives, 0); EXPECT_GT(rally::state.lives, -2000000); }},
    {"more lives than the cap", [](host::PrefStore& p) { p.SetInt(DataManager::livesPref, 99); },
     [](GameManager&, host::PrefStore&) { EXPECT_EQ(rally::state.lives, 8); EXPECT_FALSE(Economy().lives.lifeTimerRunning); }},
    {"life clock as text", [](host::PrefStore& p) { p.SetInt(DataManager::livesPref, 5); p.SetString(DataManager::livesTimerPref, "x"); },
     [](GameManager&, host::PrefStore&) { EXPECT_EQ(Economy().lives.livesTimer, 180.0f); }},
    {"life clock not finite", [](host::PrefStore& p) { p.SetInt(DataManager::livesPref, 5); p.SetFloat(DataManager::livesTimerPref, std::nanf("")); },
     [](GameManager&, host::PrefStore& p) { EXPECT_EQ(Economy().lives.livesTimer, 180.0f); EXPECT_EQ(p.GetFloat(DataManager::livesTimerPref), 180.0f); }},
    {"gift and net clocks as text", [](host::PrefStore& p) {
         // Text where a number belongs counts as no value, so both clocks start at a fresh
         // installation's 100 and 300, and the gift clock is stored as a number again.
         p.SetString(DataManager::freeGiftTimerPref, "soon");
         p.SetString(DataManager::safetyNetTimerPref, "long");
     }, [](GameManager&, host::PrefStore& p) {
         EXPECT_EQ(rally::state.freeGiftTimer, 100.0f);
         EXPECT_EQ(rally::state.safetyNetTimer, 300.0f);
         EXPECT_EQ(p.GetFloat(DataManager::freeGiftTimerPref), 100.0f);
     }},
    {"experience below zero", [](host::PrefStore& p) { p.SetInt(DataManager::xpPref, -50); },
     [](GameManager&, host::PrefStore&) { EXPECT_EQ(Economy().xp.amount, 0); EXPECT_EQ(rally::state.playerLevel, 0); }},
    {"experience past the top", [](host::PrefStore& p) { p.SetInt(DataManager::xpPref, 2000000000); },
     [](GameManager& gm, host::PrefStore&) { EXPECT_EQ(Economy().xp.amount, 15417125); EXPECT_EQ(TextOf(gm.topBarView.playerLevelText), "level 100"); }},
    {"coins and diamonds below zero", [](host::PrefStore& p) {
         p.SetInt(DataManager::currencyPref, -100);
         p.SetInt(DataManager::specialCurrencyPref, std::numeric_limits<int>::min());
     }, [](GameManager& gm, host::PrefStore& p) {
         EXPECT_EQ(Economy().wallet.coins.amount, 0);
         EXPECT_EQ(Economy().wallet.diamonds.amount, 0);
         EXPECT_EQ(p.GetInt(DataManager::currencyPref), 0);
         EXPECT_EQ(TextOf(gm.topBarView.specialCurrencyAmountText), "0");
     }},
    {"coins as text", [](host::PrefStore& p) { p.SetString(DataManager::currencyPref, "1000000"); },
     [](GameManager&, host::PrefStore&) { EXPECT_EQ(Economy().wallet.coins.amount, 0); EXPECT_EQ(Economy().wallet.Stored(progress::Currency::Coins), 0); }},
    {"ownership as a number", [](host::PrefStore& p) { p.SetInt(DataManager::mapOwnagePref, 5); },
     [](GameManager&, host::PrefStore& p) {
         // The wrong type is replaced by a new player's string: the first map owned and a for the
         // others.
         EXPECT_EQ(p.GetString(DataManager::mapOwnagePref), Padded("b", content::ShippedCatalogue().maps.size()));
     }},
    {"text in the saved clock", [](host::PrefStore& p) {
         p.SetInt(DataManager::livesPref, 3);
         p.SetFloat(DataManager::livesTimerPref, 100.0f);
         // No time can be worked out from this, so the absence counts as zero: the 3 lives and the
         // 100 seconds stay.
         p.SetString("sysString", "yesterday");
     }, [](GameManager&, host::PrefStore& p) {
         EXPECT_EQ(rally::state.lives, 3);  // no time away
         EXPECT_EQ(Economy().lives.livesTimer, 100.0f);
         EXPECT_TRUE(sc::Parse(p.GetString("sysString")).has_value());  // rewritten
     }},
    {"a saved clock past year 9999", [](host::PrefStore& p) {
         p.SetInt(DataManager::livesPref, 3);
         p.SetString("sysString", std::to_string(sc::kMaxTicks + 10));
     }, [](GameManager&, host::PrefStore&) { EXPECT_EQ(rally::state.lives, 3); }},
    {"a saved clock from year one", [](host::PrefStore& p) {
         p.SetInt(DataManager::livesPref, 3);
         // Zero ticks is a valid date, so the absence is some two thousand years. The lives stop
         // at the cap of 8 and the clock stands still, however long the time.
         p.SetString("sysString", std::to_string(sc::Encode(0)));
     }, [](GameManager&, host::PrefStore&) { EXPECT_EQ(rally::state.lives, 8); EXPECT_FALSE(Economy().lives.lifeTimerRunning); }},
    {"the saved clock as a number", [](host::PrefStore& p) { p.SetInt(DataManager::livesPref, 3); p.SetInt("sysString", 5); },
     [](GameManager&, host::PrefStore&) { EXPECT_EQ(rally::state.lives, 3); }},
};

TEST_F(ProgressFixture, TamperedValuesGiveDefaultsOrSaneValues) {
    for (const Tampering& t : kTamperings) {
        SCOPED_TRACE(t.name);
        prefs.DeleteAll();
        Returning();
        Launch();  // the store of a player who has played before
        game.Quit();
        // Done once the first game is over and before the next launch, which is the one that has
        // to read the spoiled value.
        t.tamper(prefs);
        Launch();
        t.check(gm(), prefs);
        Frames(2);
    }
}

// A tutorial flag of the wrong type counts as a player with a history: the 40 coins are kept, the
// flag is written again as 1 and one message goes to stderr.
TEST_F(ProgressFixture, ATutorialFlagOfAnotherTypeKeepsTheSave) {
    prefs.SetString("TutorialCompleted", "yes");
    prefs.SetInt("VerNum", 3);
    prefs.SetInt(DataManager::currencyPref, 40);
    // Capture starts before Launch, which prints the message, and the comparison covers all of
    // stderr, so other output during the launch would fail the test.
    testing::internal::CaptureStderr();
    Launch();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(wallet().coins.amount, 40);
    EXPECT_EQ(prefs.GetInt("TutorialCompleted"), 1);
    EXPECT_EQ(err, "tablerally: 'TutorialCompleted' holds a value the game never writes; the store is in memory "
                   "only, so no copy is kept; nothing is deleted\n");
}

// ---- Analytics ----

TEST_F(ProgressFixture, RunsSendTheirEventsToTheSink) {
    testing_support::TempDir dir;
    host::JsonLinesAnalyticsFile file(dir.File("analytics.jsonl"));
    ASSERT_TRUE(file.IsOpen());
    // Set before Launch so that the challenge recorded ahead of the run reaches the file too; the
    // game is given a pointer to this local object.
    game.SetAnalyticsSink(&file);
    Returning();  // past the tutorial, whose run would send its own start
    Launch();
    EndRunAt(7);
    gm().ContinueGame();  // a continue is no new run
    const host::Analytics& a = host().analytics;
    EXPECT_EQ(a.Count("Games", "Start"), 1);
    ASSERT_EQ(a.Count("Shots", "Total"), 1);
    // Index 2 follows from the order of events: the challenge, the start of the run, then its
    // shots.
    EXPECT_EQ(a.events[2].value, 7);
    // The first launch's first challenge comes before the run.
    EXPECT_EQ(testing_support::ReadBytes(dir.File("analytics.jsonl")),
              "{\"event\": \"Challenge\", \"parameter\": \"Determine\", \"value\": 1, \"utc_micros\": 1767225600000000}\n"
              "{\"event\": \"Games\", \"parameter\": \"Start\", \"value\": 1, \"utc_micros\": 1767225600000000}\n"
              "{\"event\": \"Shots\", \"parameter\": \"Total\", \"value\": 7, \"utc_micros\": 1767225600000000}\n");
    EXPECT_EQ(prefs.GetInt(DataManager::totalShotsPref), 7);
    game.Quit();
}

// Years of play keep at most two files' worth: a full file becomes PATH.1 and a new one starts,
// and together they end with the latest events, in order.
TEST(AnalyticsFile, AFullFileIsSetAsideSoTheRecordStaysBounded) {
    testing_support::TempDir dir;
    const std::string path = dir.File("analytics.jsonl");
    // The values run from 100 to 999, three digits each, so the lines all have the same length and
    // sizes can be turned into line counts.
    const std::string line = host::AnalyticsJsonLine({"Games", "Start", 100, 0}) + "\n";
    const uintmax_t limit = 20 * line.size();
    {
        // Closed at the end of its block, so the second object opens a file that already holds one
        // line of the twenty.
        host::JsonLinesAnalyticsFile first(path, limit);
        first.Write({"Games", "Start", 100, 0});
    }
    host::JsonLinesAnalyticsFile file(path, limit);  // a relaunch counts what is there
    for (int k = 101; k < 1000; ++k) file.Write({"Games", "Start", k, 0});
    const std::string current = testing_support::ReadBytes(path), older = testing_support::ReadBytes(path + ".1");
    EXPECT_LE(current.size(), limit);
    EXPECT_LE(older.size(), limit);
    // More than nineteen lines and at most twenty: the file was set aside when full and not
    // sooner.
    EXPECT_GT(older.size(), limit - line.size());
    const std::string both = older + current;
    EXPECT_EQ(both.substr(both.size() - line.size()), host::AnalyticsJsonLine({"Games", "Start", 999, 0}) + "\n");
    EXPECT_EQ(both.size() % line.size(), 0u) << "a line was cut";
    const size_t lines = both.size() / line.size();
    // The last value is 999, so the first one kept is 1000 minus the number of lines: 40 lines
    // would begin at 960. A line lost between them would shift it.
    EXPECT_EQ(both.substr(0, line.size()), host::AnalyticsJsonLine({"Games", "Start", static_cast<int>(1000 - lines), 0}) + "\n");
}

TEST(AnalyticsFile, AnUnopenableFileIsReportedNotFatal) {
    host::JsonLinesAnalyticsFile file("/nonexistent-dir/analytics.jsonl");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NE(file.Error().find("cannot open /nonexistent-dir/analytics.jsonl"), std::string::npos);
    file.Write({"Games", "Start", 1, 0});
}
