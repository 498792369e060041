#pragma once
// The game's authored content: the item catalogue, the challenge templates and the pick-up lists,
// as the parallel lists the controllers take. Each list of a category has one entry per item, in
// item order; the item index is the position in the lists.
//
// Designers edit the tables in Catalogue.cpp, ChallengeTemplates.cpp and PowerUps.cpp; the check
// in ContentCheck.cpp says what a change broke.
#include <optional>
#include <string>
#include <vector>

#include "host/Math.h"

namespace content {

// What the window needs to draw a character's head and figure, beyond the shirt and shorts.
enum class HairStyle { Bald, Short, Spiky, Long, Bun, Mohawk, Curly };
enum class Headwear { None, Headband, Cap, Visor, Glasses, Beard, Bandana };

struct CharacterLook {
    host::Color skin;
    host::Color hair;
    HairStyle hairStyle = HairStyle::Short;
    Headwear headwear = Headwear::None;
    host::Color headwearColor;
};

// A racket's blade and handle, scaled from the standard racket (1, 1).
enum class RacketMark { None, Stripe, Dot, Bolt, Star, Ring };

struct RacketLook {
    host::Color face;
    host::Color rim;
    host::Color handle;
    host::Vec2 faceScale{1.0f, 1.0f};
    float handleScale = 1.0f;
    RacketMark mark = RacketMark::None;
    host::Color markColor;
};

enum class BallPattern { Plain, Seam, Stripe, Dots, Swirl, Star };

struct BallLook {
    host::Color base;
    host::Color pattern;
    BallPattern patternKind = BallPattern::Plain;
    host::Color trail;  // the trail behind the flying ball
};

// A map's swatch on its list element: the world's own colours (those of the map manager's lists)
// and one colour of its decorations.
struct MapSwatch {
    host::Color background;
    host::Color rings;
    host::Color dots;
    host::Color accent;
};

// The catalogue, field for field as the collection controller takes it. Stat 1 is agility,
// stat 2 strength, stat 3 reach. Level requirements are shown player levels (1 to 100); the
// map requirement is a hiscore.
struct Catalogue {
    std::vector<std::string> characterNames;
    std::vector<std::string> characterThumbnails;
    std::vector<int> characterPrices;
    std::vector<std::string> characterPriceTypes;
    std::vector<int> characterLevelRequirements;
    std::vector<int> characterStat1s;
    std::vector<int> characterStat2s;
    std::vector<int> characterStat3s;
    std::vector<std::string> characterHeadSprites;
    std::vector<host::Color> characterShirtColors;
    std::vector<host::Color> characterShortsColor;
    std::vector<CharacterLook> characterLooks;

    std::vector<std::string> racketNames;
    std::vector<std::string> racketThumbnails;
    std::vector<int> racketPrices;
    std::vector<std::string> racketPriceTypes;
    std::vector<int> racketLevelRequirement;
    std::vector<int> racketStat1s;
    std::vector<int> racketStat2s;
    std::vector<int> racketStat3s;
    std::vector<std::string> racketSprites;
    std::vector<std::string> racketSounds;
    std::vector<float> racketSoundVolumes;
    std::vector<RacketLook> racketLooks;

    std::vector<std::string> ballNames;
    std::vector<std::string> ballThumbnails;
    std::vector<int> ballPrices;
    std::vector<std::string> ballPriceTypes;
    std::vector<int> ballLevelRequirement;
    std::vector<int> ballStat1s;
    std::vector<int> ballStat2s;
    std::vector<int> ballStat3s;
    std::vector<std::string> ballSprites;
    std::vector<std::string> ballBounceSounds;
    std::vector<std::string> ballHitSounds;
    std::vector<BallLook> ballLooks;

    std::vector<std::string> mapNames;
    std::vector<std::string> mapThumbnails;
    std::vector<int> mapPrices;
    std::vector<std::string> mapPriceTypes;
    std::vector<int> mapLevelRequirement;  // a hiscore, despite the name
    std::vector<MapSwatch> mapSwatches;
};

// The actions the challenge generator may draw, one entry per action.
struct ChallengeTemplates {
    std::vector<std::string> challengeStrings;       // action names that play reports
    std::vector<std::string> challengeDescriptions;  // each "_" shows the goal
    std::vector<int> challengeTierStages;            // base goal; the goal is this times the tier
    std::vector<int> challengeLevelRequirements;     // lowest shown level that draws it
};

// The pick-ups: identifiers, whether a pick-up draws it (tier 1) and its picture.
struct PowerUpLists {
    std::vector<std::string> powerUpTypes;
    std::vector<int> powerUpTiers;
    std::vector<std::string> powerUpSprites;
};

const Catalogue& ShippedCatalogue();
const ChallengeTemplates& ShippedChallengeTemplates();
const PowerUpLists& ShippedPowerUps();

// Where play stops answering a stat: the walking speed factor 0.15 a + 0.85 bottoms out at 0.2,
// the shot power factor 0.15 s + 0.5 at 0.2 and the reach 0.1 r + 0.4 at 0.35, so totals below
// these do nothing more; above twice the bar maximum the menu's super bar is full.
struct StatLimits {
    int itemMax = 10;  // statMax: an item's bar
    int totalMax = 20;  // 2 x statMax2
    int agilityFloor = -4;
    int strengthFloor = -2;
    int reachFloor = 0;
};

// The first problem, as one line naming the list and the index ("racketStat2s[4]: ..."), or
// nothing when the content is sound.
std::optional<std::string> CheckCatalogue(const Catalogue& catalogue, const StatLimits& limits = {});
std::optional<std::string> CheckChallengeTemplates(const ChallengeTemplates& templates);
std::optional<std::string> CheckPowerUps(const PowerUpLists& powerUps);
std::optional<std::string> FirstContentProblem(const Catalogue& catalogue, const ChallengeTemplates& templates,
                                               const PowerUpLists& powerUps);

}  // namespace content
