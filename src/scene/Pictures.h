#pragma once
#include <string>
#include <vector>

#include "host/Math.h"

// The item pictures as simple parts the window fills, in a unit box (x and y from -0.5 to 0.5,
// y up): what an image shows when its picture name is one of the catalogue's.
namespace scene {

struct PicturePart {
    enum class Kind { Ellipse, Capsule, RoundRect, Polygon, Ring };
    Kind kind = Kind::Ellipse;
    host::Vec2 a{};         // ellipse, ring, round rectangle: centre; capsule: one end
    host::Vec2 b{};         // ellipse, ring: radii; round rectangle: size; capsule: other end
    float radius = 0.0f;    // capsule: radius; round rectangle: corner; ring: band width
    host::Color color;
    std::vector<host::Vec2> points;  // polygon (convex)
};

struct Picture {
    std::vector<PicturePart> parts;  // back to front
};

// The picture of a name, or null when the name is none of the pictures (the shape draws then).
const Picture* PictureOf(const std::string& name);

}  // namespace scene
