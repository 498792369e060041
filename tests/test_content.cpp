// The authored content and its check: the shipped rows pass, every broken copy is caught with
// the console's list and the index, and the catalogue agrees with the world and the sound bank
// it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "GameFixture.h"
#include "rally/MapManager.h"
#include "scene/SoundBank.h"
#include "scene/content/Content.h"

using content::Catalogue;
using content::ChallengeTemplates;
using content::PowerUpKinds;

namespace {

// One way to spoil shipped content. The function changes a copy in place, and expectedAt is the
// list and index with which the report must begin.
template <class Content>
struct BrokenCopy {
    const char* what;
    std::function<void(Content&)> breakIt;
    const char* expectedAt;  // "list[index]"
};

// Runs the check on one spoiled copy after another and compares where the problem is reported. It
// works for any content type whose check returns nothing when all is well and one line of text
// otherwise.
template <class Content>
void ExpectEachCaught(const Content& shipped, const std::vector<BrokenCopy<Content>>& cases,
                      const std::function<std::optional<std::string>(const Content&)>& check) {
    for (const BrokenCopy<Content>& c : cases) {
        // Each case starts from the shipped content again, so faults do not add up and an earlier
        // one cannot hide a later one.
        Content copy = shipped;
        c.breakIt(copy);
        const std::optional<std::string> problem = check(copy);
        // This has to be an ASSERT, since the lines below dereference the result. It leaves the
        // helper, so the cases after an unreported one are not run.
        ASSERT_TRUE(problem.has_value()) << c.what << ": not reported";
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // "starts with" test. A report that mentions the right place later in its text does not
        // pass.
        EXPECT_EQ(problem->rfind(std::string(c.expectedAt) + ": ", 0), 0u) << c.what << ": reported as " << *problem;
        EXPECT_EQ(problem->find('\n'), std::string::npos) << c.what;
    }
}

}  // namespace

TEST(Content, ShippedContentPasses) {
    const Catalogue& c = content::ShippedCatalogue();
    EXPECT_EQ(content::FirstContentProblem(c, content::ShippedChallengeTemplates(), content::ShippedPowerUps()),
              std::nullopt);
    // Items may be added freely, so these are lower bounds. The number of maps is exact, and a new
    // map needs this line changed too.
    EXPECT_GE(c.characters.size(), 12u);
    EXPECT_GE(c.rackets.size(), 10u);
    EXPECT_GE(c.balls.size(), 10u);
    EXPECT_EQ(c.maps.size(), 6u);
}

TEST(Content, FirstPurchaseComesWithinTheFirstRuns) {
    // A run of 5 points reaches level 2 and pays 5 coins; the first challenge pays 20.
    const Catalogue& c = content::ShippedCatalogue();
    // A start value above any sensible price: if no row qualifies, it stays at 1073741824 and the
    // final check fails.
    int cheapest = 1 << 30;
    // The parameter is generic because characters, rackets and balls are lists of different row
    // types.
    auto scan = [&](const auto& rows) {
        // Row 0 is left out, so it cannot count as the first purchase. Level 2 is the limit
        // because the first run of 5 points already reaches it.
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i].priceType == "Currency" && rows[i].levelRequirement <= 2) cheapest = std::min(cheapest, rows[i].price);
    };
    scan(c.characters);
    scan(c.rackets);
    scan(c.balls);
    // The budget is the first challenge's 20 coins plus three runs of 5, together 35.
    EXPECT_LE(cheapest, 20 + 3 * 5);
}

TEST(Content, BrokenCataloguesAreReportedWithListAndIndex) {
    // The indices refer to the shipped order, so moving rows there can change what a case breaks.
    // Filling the maps up to 101 also repeats the last map's name from index 6 on, yet the report
    // is expected at index 100: the count has to be checked before the names. Maps must rise
    // strictly, as an equal hiscore is refused as well as a lower one.
    const std::vector<BrokenCopy<Catalogue>> cases = {
        {"no characters", [](Catalogue& c) { c.characters.clear(); }, "characterNames[0]"},
        {"more maps than a link can name", [](Catalogue& c) { c.maps.resize(101, c.maps.back()); }, "mapNames[100]"},
        {"a name twice", [](Catalogue& c) { c.rackets[5].name = c.rackets[2].name; }, "racketNames[5]"},
        {"an empty name", [](Catalogue& c) { c.balls[3].name.clear(); }, "ballNames[3]"},
        {"an empty sound", [](Catalogue& c) { c.balls[1].hitSound.clear(); }, "ballHitSounds[1]"},
        {"item 0 hidden at level 1", [](Catalogue& c) { c.characters[0].levelRequirement = 2; }, "characterLevelRequirements[0]"},
        {"map 0 hidden at hiscore 0", [](Catalogue& c) { c.maps[0].levelRequirement = 5; }, "mapLevelRequirement[0]"},
        {"two maps at one hiscore", [](Catalogue& c) { c.maps[3].levelRequirement = c.maps[2].levelRequirement; }, "mapLevelRequirement[3]"},
        {"a map below the one before", [](Catalogue& c) { c.maps[4].levelRequirement = 1; }, "mapLevelRequirement[4]"},
        {"levels out of order", [](Catalogue& c) { c.balls[4].levelRequirement = 1; }, "ballLevelRequirement[4]"},
        {"a level past 100", [](Catalogue& c) { c.rackets[9].levelRequirement = 101; }, "racketLevelRequirement[9]"},
        {"a negative price", [](Catalogue& c) { c.balls[2].price = -5; }, "ballPrices[2]"},
        {"an unknown price type", [](Catalogue& c) { c.maps[2].priceType = "Coins"; }, "mapPriceTypes[2]"},
        {"an IAP price nothing can pay", [](Catalogue& c) { c.characters[6].priceType = "IAP"; }, "characterPriceTypes[6]"},
        {"a negative character stat", [](Catalogue& c) { c.characters[4].stats[0] = -1; }, "characterStat1s[4]"},
        {"a racket stat past the bar", [](Catalogue& c) { c.rackets[6].stats[1] = 11; }, "racketStat2s[6]"},
        {"a silent racket", [](Catalogue& c) { c.rackets[3].soundVolume = 0.0f; }, "racketSoundVolumes[3]"},
        {"reach below anything play answers", [](Catalogue& c) { c.rackets[7].stats[2] = -1; }, "racketStat3s[7]"},
        {"agility below the walking floor", [](Catalogue& c) { c.rackets[3].stats[0] = -5; }, "racketStat1s[3]"},
        {"strength past the super bar", [](Catalogue& c) {
             // Both stats are raised together because strength is judged across the items in use,
             // and the report is expected at the ball and not at the racket.
             c.rackets[7].stats[1] = 10;
             c.balls[7].stats[1] = 10;
         }, "ballStat2s[7]"},
    };
    // The content type is spelled out because a lambda does not let the compiler deduce it through
    // the std::function parameter.
    ExpectEachCaught<Catalogue>(content::ShippedCatalogue(), cases,
                                [](const Catalogue& c) { return content::CheckCatalogue(c); });
}

TEST(Content, BrokenChallengeTemplatesAreReportedWithListAndIndex) {
    // A fault of the whole list is reported at index 0, even when the list is empty and has no
    // such row.
    const std::vector<BrokenCopy<ChallengeTemplates>> cases = {
        {"no templates", [](ChallengeTemplates& t) { t = {}; }, "challengeStrings[0]"},
        {"an empty action", [](ChallengeTemplates& t) { t[2].action.clear(); }, "challengeStrings[2]"},
        {"an action twice", [](ChallengeTemplates& t) { t[4].action = t[0].action; }, "challengeStrings[4]"},
        {"an action inside another", [](ChallengeTemplates& t) { t[3].action = "HighScore"; }, "challengeStrings[3]"},
        {"an action play never reports", [](ChallengeTemplates& t) { t[5].action = "Rallies"; }, "challengeStrings[5]"},
        {"a description without the goal", [](ChallengeTemplates& t) { t[5].description = "run far"; }, "challengeDescriptions[5]"},
        {"a base goal of 0", [](ChallengeTemplates& t) { t[6].baseGoal = 0; }, "challengeTierStages[6]"},
        {"a level past 100", [](ChallengeTemplates& t) { t[8].level = 120; }, "challengeLevelRequirements[8]"},
        {"nothing at level 1", [](ChallengeTemplates& t) {
             // Only rows below level 2 are raised and the others keep their level, so the one
             // thing wrong is that a new player has no challenge to start with.
             for (ChallengeTemplate& row : t) row.level = std::max(row.level, 2);
         }, "challengeLevelRequirements[0]"},
    };
    ExpectEachCaught<ChallengeTemplates>(content::ShippedChallengeTemplates(), cases,
                                         [](const ChallengeTemplates& t) { return content::CheckChallengeTemplates(t); });
}

TEST(Content, BrokenPowerUpListsAreReportedWithListAndIndex) {
    // Removes the rows of one type and closes the gap, so the list gets shorter and later rows
    // move down.
    auto erase = [](PowerUpKinds& p, const std::string& type) {
        std::erase_if(p, [&](const PowerUpKind& k) { return k.type == type; });
    };
    // The shipped list has 13 rows, 0 to 12, so an added row lands at index 13. With one type
    // erased 12 rows remain, and the missing type is reported at index 12, one past the last row.
    // The last two cases hold a reference to the helper above, which must outlive this list.
    const std::vector<BrokenCopy<PowerUpKinds>> cases = {
        {"an unknown pick-up", [](PowerUpKinds& p) { p[3].type = "SuperJump"; }, "powerUpTypes[3]"},
        {"a protection as a pick-up", [](PowerUpKinds& p) { p.push_back({"LifeProtection", 1, "x"}); }, "powerUpTypes[13]"},
        {"a type twice", [](PowerUpKinds& p) { p[4].type = p[0].type; }, "powerUpTypes[4]"},
        {"an empty type", [](PowerUpKinds& p) { p[5].type.clear(); }, "powerUpTypes[5]"},
        {"an empty sprite", [](PowerUpKinds& p) { p[2].sprite.clear(); }, "powerUpSprites[2]"},
        {"nothing drawn", [](PowerUpKinds& p) { for (PowerUpKind& k : p) k.tier = 0; }, "powerUpTiers[0]"},
        {"no picture for a life", [&](PowerUpKinds& p) { erase(p, "Life"); }, "powerUpTypes[12]"},
        {"no picture for ten coins", [&](PowerUpKinds& p) { erase(p, "Currency2"); }, "powerUpTypes[12]"},
    };
    ExpectEachCaught<PowerUpKinds>(content::ShippedPowerUps(), cases,
                                   [](const PowerUpKinds& p) { return content::CheckPowerUps(p); });
}

TEST(Content, ChallengeDescriptionsReadWithTheGoalFilledIn) {
    // Each "_" becomes the goal between blanks; a template must read as a sentence then.
    const ChallengeTemplates& t = content::ShippedChallengeTemplates();
    for (const ChallengeTemplate& row : t) {
        const std::string& d = row.description;
        // The goal brings its own blanks: "Score_points" with a goal of 5 would read "Score 5
        // points". A blank typed beside the mark would therefore be doubled.
        EXPECT_EQ(std::count(d.begin(), d.end(), '_'), 1) << d;
        EXPECT_EQ(d.find(" _"), std::string::npos) << d << ": the goal would stand after two blanks";
        EXPECT_EQ(d.find("_ "), std::string::npos) << d;
    }
}

TEST(Content, EverySoundTheCatalogueNamesIsInTheSoundBank) {
    std::set<std::string> clips;
    // Only the clip names matter here, and the sound data is dropped. A misspelled name is not
    // empty, so it has to be looked up in the bank to be noticed.
    for (const auto& [name, clip] : scene::SynthesizeSounds(8000)) clips.insert(name);
    const Catalogue& c = content::ShippedCatalogue();
    for (const RacketItem& racket : c.rackets) EXPECT_TRUE(clips.count(racket.hitSound)) << racket.hitSound;
    for (const BallItem& ball : c.balls)
        for (const std::string& sound : {ball.hitSound, ball.bounceSound}) EXPECT_TRUE(clips.count(sound)) << sound;
}

using ContentInWorld = GameFixture;

TEST_F(ContentInWorld, MapSwatchesAreTheWorldsColoursInTheWorldsOrder) {
    const MapManager& maps = *MapManager::instance;
    const Catalogue& c = content::ShippedCatalogue();
    // The loop indexes the world's lists by the catalogue's length, so the counts must agree
    // before it starts.
    ASSERT_EQ(static_cast<size_t>(maps.MapCount()), c.maps.size());
    for (size_t i = 0; i < c.maps.size(); ++i) {
        const MapItem& map = c.maps[i];
        // Maps are matched by position, not looked up by name. Swapping two maps in the catalogue
        // alone would fail here, even though both still exist in the world.
        EXPECT_EQ(maps.mapAssetsHolder->Child(i)->name, map.name + "Decorations");
        // The world keeps the colours in three parallel lists, while the catalogue keeps them
        // together in one swatch for each map. A colour changed on one side has to be changed on
        // the other.
        EXPECT_EQ(maps.mapBackgroundColors[i], map.swatch.background) << map.name;
        EXPECT_EQ(maps.mapBackgroundColors1[i], map.swatch.rings) << map.name;
        EXPECT_EQ(maps.mapBackgroundColors2[i], map.swatch.dots) << map.name;
    }
}
