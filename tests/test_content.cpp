// The authored content and its check: the shipped lists pass, every broken copy is caught with
// its list and index, and the catalogue agrees with the world and the sound bank it names.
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

template <class Content>
struct BrokenCopy {
    const char* what;
    std::function<void(Content&)> breakIt;
    const char* expectedAt;  // "list[index]"
};

template <class Content>
void ExpectEachCaught(const Content& shipped, const std::vector<BrokenCopy<Content>>& cases,
                      const std::function<std::optional<std::string>(const Content&)>& check) {
    for (const BrokenCopy<Content>& c : cases) {
        Content copy = shipped;
        c.breakIt(copy);
        const std::optional<std::string> problem = check(copy);
        ASSERT_TRUE(problem.has_value()) << c.what << ": not reported";
        EXPECT_EQ(problem->rfind(std::string(c.expectedAt) + ": ", 0), 0u) << c.what << ": reported as " << *problem;
        EXPECT_EQ(problem->find('\n'), std::string::npos) << c.what;
    }
}

template <class T>
void Resize(std::vector<T>& v, size_t n) {
    v.resize(n, v.back());
}

}  // namespace

TEST(Content, ShippedContentPasses) {
    const Catalogue& c = content::ShippedCatalogue();
    EXPECT_EQ(content::FirstContentProblem(c, content::ShippedChallengeTemplates(), content::ShippedPowerUps()),
              std::nullopt);
    EXPECT_GE(c.characterNames.size(), 12u);
    EXPECT_GE(c.racketNames.size(), 10u);
    EXPECT_GE(c.ballNames.size(), 10u);
    EXPECT_EQ(c.mapNames.size(), 6u);
}

TEST(Content, FirstPurchaseComesWithinTheFirstRuns) {
    // A run of 5 points reaches level 2 and pays 5 coins; the first challenge pays 20.
    const Catalogue& c = content::ShippedCatalogue();
    int cheapest = 1 << 30;
    auto scan = [&](const std::vector<int>& prices, const std::vector<std::string>& types, const std::vector<int>& levels) {
        for (size_t i = 1; i < prices.size(); ++i)
            if (types[i] == "Currency" && levels[i] <= 2) cheapest = std::min(cheapest, prices[i]);
    };
    scan(c.characterPrices, c.characterPriceTypes, c.characterLevelRequirements);
    scan(c.racketPrices, c.racketPriceTypes, c.racketLevelRequirement);
    scan(c.ballPrices, c.ballPriceTypes, c.ballLevelRequirement);
    EXPECT_LE(cheapest, 20 + 3 * 5);
}

TEST(Content, BrokenCataloguesAreReportedWithListAndIndex) {
    const std::vector<BrokenCopy<Catalogue>> cases = {
        {"a price short", [](Catalogue& c) { c.characterPrices.pop_back(); }, "characterPrices[11]"},
        {"a look too many", [](Catalogue& c) { c.racketLooks.push_back({}); }, "racketLooks[10]"},
        {"no characters", [](Catalogue& c) {
             c.characterNames.clear(), c.characterThumbnails.clear(), c.characterPrices.clear();
             c.characterPriceTypes.clear(), c.characterLevelRequirements.clear(), c.characterStat1s.clear();
             c.characterStat2s.clear(), c.characterStat3s.clear(), c.characterHeadSprites.clear();
             c.characterShirtColors.clear(), c.characterShortsColor.clear(), c.characterLooks.clear();
         }, "characterNames[0]"},
        {"more maps than a link can name", [](Catalogue& c) {
             Resize(c.mapNames, 101), Resize(c.mapThumbnails, 101), Resize(c.mapPrices, 101);
             Resize(c.mapPriceTypes, 101), Resize(c.mapLevelRequirement, 101), Resize(c.mapSwatches, 101);
         }, "mapNames[100]"},
        {"a name twice", [](Catalogue& c) { c.racketNames[5] = c.racketNames[2]; }, "racketNames[5]"},
        {"an empty name", [](Catalogue& c) { c.ballNames[3].clear(); }, "ballNames[3]"},
        {"an empty sound", [](Catalogue& c) { c.ballHitSounds[1].clear(); }, "ballHitSounds[1]"},
        {"item 0 hidden at level 1", [](Catalogue& c) { c.characterLevelRequirements[0] = 2; }, "characterLevelRequirements[0]"},
        {"map 0 hidden at hiscore 0", [](Catalogue& c) { c.mapLevelRequirement[0] = 5; }, "mapLevelRequirement[0]"},
        {"two maps at one hiscore", [](Catalogue& c) { c.mapLevelRequirement[3] = c.mapLevelRequirement[2]; }, "mapLevelRequirement[3]"},
        {"a map below the one before", [](Catalogue& c) { c.mapLevelRequirement[4] = 1; }, "mapLevelRequirement[4]"},
        {"levels out of order", [](Catalogue& c) { c.ballLevelRequirement[4] = 1; }, "ballLevelRequirement[4]"},
        {"a level past 100", [](Catalogue& c) { c.racketLevelRequirement[9] = 101; }, "racketLevelRequirement[9]"},
        {"a negative price", [](Catalogue& c) { c.ballPrices[2] = -5; }, "ballPrices[2]"},
        {"an unknown price type", [](Catalogue& c) { c.mapPriceTypes[2] = "Coins"; }, "mapPriceTypes[2]"},
        {"an IAP price nothing can pay", [](Catalogue& c) { c.characterPriceTypes[6] = "IAP"; }, "characterPriceTypes[6]"},
        {"a negative character stat", [](Catalogue& c) { c.characterStat1s[4] = -1; }, "characterStat1s[4]"},
        {"a racket stat past the bar", [](Catalogue& c) { c.racketStat2s[6] = 11; }, "racketStat2s[6]"},
        {"a silent racket", [](Catalogue& c) { c.racketSoundVolumes[3] = 0.0f; }, "racketSoundVolumes[3]"},
        {"reach below anything play answers", [](Catalogue& c) { c.racketStat3s[7] = -1; }, "racketStat3s[7]"},
        {"agility below the walking floor", [](Catalogue& c) { c.racketStat1s[3] = -5; }, "racketStat1s[3]"},
        {"strength past the super bar", [](Catalogue& c) {
             c.racketStat2s[7] = 10;
             c.ballStat2s[7] = 10;
         }, "ballStat2s[7]"},
    };
    ExpectEachCaught<Catalogue>(content::ShippedCatalogue(), cases,
                                [](const Catalogue& c) { return content::CheckCatalogue(c); });
}

TEST(Content, BrokenChallengeTemplatesAreReportedWithListAndIndex) {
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
             for (ChallengeTemplate& row : t) row.level = std::max(row.level, 2);
         }, "challengeLevelRequirements[0]"},
    };
    ExpectEachCaught<ChallengeTemplates>(content::ShippedChallengeTemplates(), cases,
                                         [](const ChallengeTemplates& t) { return content::CheckChallengeTemplates(t); });
}

TEST(Content, BrokenPowerUpListsAreReportedWithListAndIndex) {
    auto erase = [](PowerUpKinds& p, const std::string& type) {
        std::erase_if(p, [&](const PowerUpKind& k) { return k.type == type; });
    };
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
        EXPECT_EQ(std::count(d.begin(), d.end(), '_'), 1) << d;
        EXPECT_EQ(d.find(" _"), std::string::npos) << d << ": the goal would stand after two blanks";
        EXPECT_EQ(d.find("_ "), std::string::npos) << d;
    }
}

TEST(Content, EverySoundTheCatalogueNamesIsInTheSoundBank) {
    std::set<std::string> clips;
    for (const auto& [name, clip] : scene::SynthesizeSounds(8000)) clips.insert(name);
    const Catalogue& c = content::ShippedCatalogue();
    for (const auto* list : {&c.racketSounds, &c.ballHitSounds, &c.ballBounceSounds})
        for (const std::string& sound : *list) EXPECT_TRUE(clips.count(sound)) << sound;
}

using ContentInWorld = GameFixture;

TEST_F(ContentInWorld, MapSwatchesAreTheWorldsColoursInTheWorldsOrder) {
    const MapManager& maps = *MapManager::instance;
    const Catalogue& c = content::ShippedCatalogue();
    ASSERT_EQ(static_cast<size_t>(maps.MapCount()), c.mapNames.size());
    for (size_t i = 0; i < c.mapNames.size(); ++i) {
        EXPECT_EQ(maps.mapAssetsHolder->Child(i)->name, c.mapNames[i] + "Decorations");
        EXPECT_EQ(maps.mapBackgroundColors[i], c.mapSwatches[i].background) << c.mapNames[i];
        EXPECT_EQ(maps.mapBackgroundColors1[i], c.mapSwatches[i].rings) << c.mapNames[i];
        EXPECT_EQ(maps.mapBackgroundColors2[i], c.mapSwatches[i].dots) << c.mapNames[i];
    }
}
