#pragma once
// The item catalogue: the parallel lists that describe every character, racket, ball and map.
// Within a category every list has one entry per item, in item order; the item index is the
// position in the lists. The values are authored content (scene/content/Catalogue.cpp).
#include <string>
#include <vector>

#include "host/Math.h"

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
