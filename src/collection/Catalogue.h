#pragma once
// The item catalogue: one row per character, racket, ball and map, in item order; the item
// index is the row's position. The rows are authored content (scene/content/Catalogue.cpp).
#include <array>
#include <string>
#include <string_view>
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

// What every item has. The level requirement is a shown player level (1 to 100); a map's is a
// hiscore. The console shows each field of a category as a list ("characterPrices").
struct ItemCommon {
    std::string name;
    std::string thumbnail;  // its picture on its list element
    int price = 0;
    std::string priceType = "Currency";  // or "SpecialCurrency", "IAP"
    int levelRequirement = 0;
};

// Agility, strength and reach, in that order.
using ItemStats = std::array<int, 3>;

struct CharacterItem : ItemCommon {
    ItemStats stats{};
    std::string headSprite;
    host::Color shirt;
    host::Color shorts;
    CharacterLook look;
};

struct RacketItem : ItemCommon {
    ItemStats stats{};
    std::string sprite;  // in the hand, and on the menu figure
    std::string hitSound;
    float soundVolume = 1.0f;
    RacketLook look;
};

struct BallItem : ItemCommon {
    ItemStats stats{};
    std::string sprite;
    std::string hitSound;
    std::string bounceSound;
    BallLook look;
};

struct MapItem : ItemCommon {
    MapSwatch swatch;
};

struct Catalogue {
    std::vector<CharacterItem> characters;
    std::vector<RacketItem> rackets;
    std::vector<BallItem> balls;
    std::vector<MapItem> maps;

    // A category by its name ("Character", "Racket", "Ball", "Map"): its item count, 0 for any
    // other name; an item's common part or stats, null for another name, an index outside the
    // rows, or (stats) a map.
    int Count(std::string_view category) const;
    const ItemCommon* Find(std::string_view category, int index) const;
    const ItemStats* StatsOf(std::string_view category, int index) const;
};

// The row at index, or null outside the rows.
template <class Item>
const Item* RowAt(const std::vector<Item>& rows, int index) {
    return index >= 0 && static_cast<size_t>(index) < rows.size() ? &rows[static_cast<size_t>(index)] : nullptr;
}
