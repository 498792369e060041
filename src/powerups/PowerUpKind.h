#pragma once
#include <string>

// One kind of pick-up, as authored: its identifier, whether a pick-up draws it as its base type,
// and its picture.
struct PowerUpKind {
    std::string type;
    int tier = 0;  // 1: drawn as a pick-up's base type; the others are only turned into
    std::string sprite;
};
