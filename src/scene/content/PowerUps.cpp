// The pick-ups. Every boost is drawn alike; coins have two entries so that one pick-up in five
// pays coins (the coin grade then makes most of them single coins). Diamonds and lives are never
// drawn directly: a pick-up becomes one by the level-scaled override, so they need a picture only.
#include "scene/content/Content.h"

namespace content {

const PowerUpKinds& ShippedPowerUps() {
    // clang-format off
    static const PowerUpKinds powerUps = {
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
    return powerUps;
}

}  // namespace content
