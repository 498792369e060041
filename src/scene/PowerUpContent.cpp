// Every boost is drawn alike, and coins have two tier-1 entries so that one pick-up in five pays
// coins (the coin grade then makes most of them single coins). Diamonds and lives are never drawn
// directly: a pick-up becomes one by the level-scaled override, so they need only a picture.
#include "scene/PowerUpContent.h"

namespace scene {

namespace {

struct PowerUpRow {
    const char* type;
    int tier;
    const char* sprite;
};

// clang-format off
constexpr PowerUpRow kPowerUps[] = {
    {"LargeTable",      1, "boost-large-table"},
    {"SmallTable",      1, "boost-small-table"},
    {"SuperStrength",   1, "boost-super-strength"},
    {"SuperAgility",    1, "boost-super-agility"},
    {"BallSpeed",       1, "boost-ball-speed"},
    {"BallSlow",        1, "boost-ball-slow"},
    {"Sight",           1, "boost-sight"},
    {"Currency0",       1, "icon-Coins"},
    {"Currency1",       1, "icon-Coins5"},
    {"Currency2",       0, "icon-Coins10"},
    {"Experience",      1, "icon-Xp"},
    {"SpecialCurrency", 0, "icon-Diamonds"},
    {"Life",            0, "icon-life"},
};
// clang-format on

PowerUpLists BuildLists() {
    PowerUpLists lists;
    for (const PowerUpRow& row : kPowerUps) {
        lists.powerUpTypes.push_back(row.type);
        lists.powerUpTiers.push_back(row.tier);
        lists.powerUpSprites.push_back(row.sprite);
    }
    return lists;
}

}  // namespace

const PowerUpLists& AuthoredPowerUps() {
    static const PowerUpLists lists = BuildLists();
    return lists;
}

}  // namespace scene
