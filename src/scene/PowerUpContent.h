#pragma once
#include <string>
#include <vector>

// The pick-ups' authored lists, parallel by entry: identifier, whether a pick-up draws it as its
// base type (tier 1) and its picture.
namespace scene {

struct PowerUpLists {
    std::vector<std::string> powerUpTypes;
    std::vector<int> powerUpTiers;
    std::vector<std::string> powerUpSprites;
};

const PowerUpLists& AuthoredPowerUps();

}  // namespace scene
