#pragma once
#include <utility>
#include <vector>

#include "scene/Pictures.h"

// Building blocks of the pictures, in the unit box.
namespace scene::parts {

using host::Color;
using host::Vec2;

inline PicturePart Ellipse(Vec2 c, Vec2 r, Color color) { return {PicturePart::Kind::Ellipse, c, r, 0.0f, color, {}}; }
inline PicturePart Circle(Vec2 c, float r, Color color) { return Ellipse(c, {r, r}, color); }
inline PicturePart Capsule(Vec2 a, Vec2 b, float r, Color color) { return {PicturePart::Kind::Capsule, a, b, r, color, {}}; }
inline PicturePart Box(Vec2 c, Vec2 size, float corner, Color color) { return {PicturePart::Kind::RoundRect, c, size, corner, color, {}}; }
inline PicturePart Ring(Vec2 c, Vec2 r, float width, Color color) { return {PicturePart::Kind::Ring, c, r, width, color, {}}; }
inline PicturePart Polygon(std::vector<Vec2> points, Color color) {
    return {PicturePart::Kind::Polygon, {}, {}, 0.0f, color, std::move(points)};
}

}  // namespace scene::parts

namespace scene {
// The symbols of boosts and shop products (their sprite names), added to the picture book.
void AddSymbolPictures(std::vector<std::pair<const char*, Picture>>& out);
}  // namespace scene
