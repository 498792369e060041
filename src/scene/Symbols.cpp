// The symbols of the boosts (pick-ups and their badges) and of the shop's products, each a
// plain sign one reads at a glance: a wide or narrow table, a bolt, a running shoe, a fast or
// slow ball, an eye, a shield, a net; hearts, coins and diamonds for the products.
#include <cmath>

#include "scene/Palette.h"
#include "scene/PictureParts.h"

namespace scene {

using namespace parts;

namespace {

// Builds small pictures out of simple shapes and appends each one, paired with its name, to a
// caller's list. AddSymbolPictures is the way in: it calls one builder per entry, and a flag or a
// count picks the variant. A builder fills a local Picture and returns it; the helpers for hearts,
// coins, diamonds and plus signs append to a part list they are handed, so their shapes land on
// top of what is already there. Parts are listed back to front, and coordinates centre on zero
// with y pointing up.
constexpr Color kWhite = Color::Rgb(0xffffff);
constexpr Color kDark = Color::Rgb(0x1b1b2f, 0.85f);

// A solid triangle pointing along dir from its base centre.
PicturePart Arrow(Vec2 base, Vec2 dir, float length, float half, Color color) {
    // The direction turned a quarter to the left, used to spread the base. The direction must have
    // length 1, or both length and half scale with it: {1, 0} gives n = {0, 1}, so the base runs
    // along y.
    const Vec2 n{-dir.y, dir.x};
    return Polygon({base + n * half, base + dir * length, base - n * half}, color);
}

// Two round lobes and a triangle pointing down. The lobes reach 0.45 + 0.52 = 0.97 of r sideways,
// just past the triangle's 0.95, and overlap at the centre line so no gap opens between them.
void Heart(std::vector<PicturePart>& out, Vec2 c, float r, Color color) {
    out.push_back(Circle({c.x - r * 0.45f, c.y + r * 0.25f}, r * 0.52f, color));
    out.push_back(Circle({c.x + r * 0.45f, c.y + r * 0.25f}, r * 0.52f, color));
    out.push_back(Polygon({{c.x - r * 0.95f, c.y + r * 0.12f}, {c.x + r * 0.95f, c.y + r * 0.12f}, {c.x, c.y - r * 0.95f}}, color));
}

void Coin(std::vector<PicturePart>& out, Vec2 c, float r) {
    // The darker disc goes first and a tenth of r lower, so only a thin crescent of it shows under
    // the coin as its edge.
    out.push_back(Circle({c.x, c.y - r * 0.1f}, r, Color::Rgb(0xb8891c)));
    out.push_back(Circle(c, r, palette::kCoin));
    out.push_back(Ring(c, {r * 0.7f, r * 0.7f}, r * 0.12f, Color::Rgb(0xd9a92e)));
}

void Diamond(std::vector<PicturePart>& out, Vec2 c, float r) {
    // The lighter crown and the body below share the edge at 0.3 r, so both must change together.
    // The figure reaches 0.8 r above c but a full r below it.
    out.push_back(Polygon({{c.x - r, c.y + r * 0.3f}, {c.x - r * 0.5f, c.y + r * 0.8f}, {c.x + r * 0.5f, c.y + r * 0.8f},
                           {c.x + r, c.y + r * 0.3f}}, Color::Rgb(0x9be6f8)));
    out.push_back(Polygon({{c.x - r, c.y + r * 0.3f}, {c.x + r, c.y + r * 0.3f}, {c.x, c.y - r}}, palette::kDiamond));
}

// Here r is half the length of a bar, so 0.14 gives bars 0.28 long and 0.084 thick.
void Plus(std::vector<PicturePart>& out, Vec2 c, float r, Color color) {
    out.push_back(Box(c, {r * 2.0f, r * 0.6f}, r * 0.2f, color));
    out.push_back(Box(c, {r * 0.6f, r * 2.0f}, r * 0.2f, color));
}

Picture Table(bool wide) {
    Picture p;
    const float w = wide ? 0.42f : 0.26f;
    p.parts.push_back(Box({}, {w, 0.62f}, 0.05f, kWhite));
    p.parts.push_back(Box({}, {w + 0.06f, 0.05f}, 0.0f, kDark));
    for (float side : {-1.0f, 1.0f}) {
        // Outward arrows start where the dark band ends: 0.21 + 0.03 = 0.24, with the tip at 0.44.
        // The inward ones below start at 0.48 and stop at 0.28, clear of the narrow table's band,
        // which ends at 0.16.
        if (wide) p.parts.push_back(Arrow({side * (w * 0.5f + 0.03f), 0.0f}, {side, 0.0f}, 0.2f, 0.13f, kWhite));
        else p.parts.push_back(Arrow({side * 0.48f, 0.0f}, {-side, 0.0f}, 0.2f, 0.13f, kWhite));
    }
    return p;
}

Picture Bolt() {
    Picture p;
    // The second triangle is this one turned half round the origin. They overlap between y -0.04
    // and 0.04, which joins them into one zigzag.
    p.parts.push_back(Polygon({{0.12f, 0.48f}, {-0.26f, -0.04f}, {0.06f, -0.04f}}, kWhite));
    p.parts.push_back(Polygon({{-0.06f, 0.04f}, {0.26f, 0.04f}, {-0.12f, -0.48f}}, kWhite));
    return p;
}

Picture Shoe() {
    Picture p;
    p.parts.push_back(Box({0.08f, -0.12f}, {0.62f, 0.26f}, 0.12f, kWhite));
    p.parts.push_back(Box({-0.08f, 0.1f}, {0.3f, 0.34f}, 0.1f, kWhite));
    // Centred on the shoe's lower edge, -0.12 - 0.13 = -0.25, and 0.02 wider on each side, so it
    // reads as a sole.
    p.parts.push_back(Box({0.08f, -0.25f}, {0.66f, 0.06f}, 0.03f, kDark));
    for (int k = 0; k < 3; ++k) {
        const float y = 0.3f - 0.17f * static_cast<float>(k);
        p.parts.push_back(Capsule({-0.48f, y}, {-0.3f, y}, 0.03f, kWhite));
    }
    return p;
}

Picture FastBall(bool fast) {
    Picture p;
    if (fast) {
        for (int k = 0; k < 3; ++k) {
            const float y = 0.18f - 0.18f * static_cast<float>(k);
            p.parts.push_back(Capsule({-0.48f, y}, {-0.12f, y}, 0.035f, kWhite));
        }
        // Added after the streaks so that it covers the end of the middle one, which runs to -0.12
        // while the ball begins at -0.16.
        p.parts.push_back(Circle({0.14f, 0.0f}, 0.3f, kWhite));
        p.parts.push_back(Ellipse({0.05f, 0.1f}, {0.09f, 0.07f}, kDark.WithAlpha(0.25f)));
        return p;
    }
    // An hourglass: the ball's time drawn out.
    p.parts.push_back(Box({0.0f, 0.42f}, {0.6f, 0.08f}, 0.03f, kWhite));
    p.parts.push_back(Box({0.0f, -0.42f}, {0.6f, 0.08f}, 0.03f, kWhite));
    p.parts.push_back(Polygon({{-0.24f, 0.38f}, {0.24f, 0.38f}, {0.0f, 0.02f}}, kWhite));
    p.parts.push_back(Polygon({{0.0f, -0.02f}, {0.24f, -0.38f}, {-0.24f, -0.38f}}, kWhite));
    p.parts.push_back(Polygon({{-0.12f, -0.3f}, {0.12f, -0.3f}, {0.0f, -0.12f}}, kDark.WithAlpha(0.5f)));
    return p;
}

Picture Eye() {
    Picture p;
    p.parts.push_back(Polygon({{-0.5f, 0.0f}, {-0.25f, 0.22f}, {0.25f, 0.22f}, {0.5f, 0.0f}, {0.25f, -0.22f}, {-0.25f, -0.22f}}, kWhite));
    p.parts.push_back(Circle({}, 0.16f, kDark));
    // The glint must follow the pupil, or the pupil would hide it.
    p.parts.push_back(Circle({-0.05f, 0.05f}, 0.05f, kWhite));
    return p;
}

Picture Shield() {
    Picture p;
    p.parts.push_back(Polygon({{-0.38f, 0.42f}, {0.38f, 0.42f}, {0.38f, 0.0f}, {0.0f, -0.48f}, {-0.38f, 0.0f}}, kWhite));
    Heart(p.parts, {0.0f, 0.04f}, 0.2f, kDark);
    return p;
}

Picture Net() {
    Picture p;
    p.parts.push_back(Box({0.0f, 0.36f}, {0.9f, 0.08f}, 0.03f, kWhite));
    // The knobs sit on the ends of the bar, half of its 0.9 width from the centre.
    for (float side : {-1.0f, 1.0f}) p.parts.push_back(Circle({side * 0.45f, 0.36f}, 0.07f, kWhite));
    // The mesh: crossing strands that sag in the middle.
    for (int k = 0; k < 4; ++k) {
        const float x = -0.36f + 0.24f * static_cast<float>(k);
        p.parts.push_back(Capsule({x, 0.32f}, {x + 0.2f, -0.3f}, 0.025f, kWhite));
        p.parts.push_back(Capsule({x + 0.2f, 0.32f}, {x, -0.3f}, 0.025f, kWhite));
    }
    p.parts.push_back(Capsule({-0.4f, -0.3f}, {0.4f, -0.3f}, 0.03f, kWhite));
    return p;
}

Picture Hearts(bool unlimited) {
    Picture p;
    Heart(p.parts, {0.0f, 0.02f}, 0.42f, palette::kLife);
    if (unlimited) {
        // An infinity sign across the heart.
        p.parts.push_back(Ring({-0.11f, 0.04f}, {0.12f, 0.09f}, 0.045f, kWhite));
        p.parts.push_back(Ring({0.11f, 0.04f}, {0.12f, 0.09f}, 0.045f, kWhite));
    } else {
        Plus(p.parts, {0.0f, 0.06f}, 0.14f, kWhite);
    }
    return p;
}

Picture Coins(int piles) {
    Picture p;
    for (int k = 0; k < piles; ++k) {
        const float x = (static_cast<float>(k) - static_cast<float>(piles - 1) * 0.5f) * 0.28f;
        // The comparison adds 1 for the middle pile. Two piles get heights 1 and 3, three piles
        // get 1, 3 and 1; a single pile is forced to one coin, since the formula would give 2.
        const int height = piles == 1 ? 1 : 1 + k % 2 + (k == piles / 2);
        // Stacked from the bottom up, so each coin overlaps the one beneath it.
        for (int h = 0; h < height; ++h) Coin(p.parts, {x, -0.22f + 0.17f * static_cast<float>(h)}, 0.2f);
    }
    return p;
}

Picture Diamonds(int count) {
    Picture p;
    // Any count other than 1 draws the same group of three, with the top stone last and so in
    // front.
    if (count == 1) Diamond(p.parts, {}, 0.42f);
    else
        for (Vec2 c : {Vec2{-0.22f, -0.14f}, Vec2{0.22f, -0.14f}, Vec2{0.0f, 0.16f}}) Diamond(p.parts, c, 0.24f);
    return p;
}

Picture DoubleXp() {
    Picture p;
    p.parts.push_back(Circle({}, 0.46f, palette::kXp));
    p.parts.push_back(Ring({}, {0.46f, 0.46f}, 0.06f, Color::Rgb(0xc9b0f7)));
    // "x2" as strokes.
    p.parts.push_back(Capsule({-0.26f, 0.12f}, {-0.06f, -0.12f}, 0.04f, kWhite));
    p.parts.push_back(Capsule({-0.06f, 0.12f}, {-0.26f, -0.12f}, 0.04f, kWhite));
    // Each stroke of the digit starts where the previous one ended, so moving a joint means
    // changing two lines.
    p.parts.push_back(Capsule({0.04f, 0.1f}, {0.16f, 0.16f}, 0.035f, kWhite));
    p.parts.push_back(Capsule({0.16f, 0.16f}, {0.24f, 0.06f}, 0.035f, kWhite));
    p.parts.push_back(Capsule({0.24f, 0.06f}, {0.04f, -0.14f}, 0.035f, kWhite));
    p.parts.push_back(Capsule({0.04f, -0.14f}, {0.26f, -0.14f}, 0.035f, kWhite));
    return p;
}

}  // namespace

// Appends without clearing the list or looking for duplicate names. Each entry keeps only a
// pointer to its name, which string literals satisfy by lasting as long as the program.
void AddSymbolPictures(std::vector<std::pair<const char*, Picture>>& out) {
    out.push_back({"boost-large-table", Table(true)});
    out.push_back({"boost-small-table", Table(false)});
    out.push_back({"boost-super-strength", Bolt()});
    out.push_back({"boost-super-agility", Shoe()});
    out.push_back({"boost-ball-speed", FastBall(true)});
    out.push_back({"boost-ball-slow", FastBall(false)});
    out.push_back({"boost-sight", Eye()});
    out.push_back({"boost-life-protection", Shield()});
    out.push_back({"boost-safety-net", Net()});
    out.push_back({"store-double-xp", DoubleXp()});
    out.push_back({"store-unlimited-lives", Hearts(true)});
    out.push_back({"store-fill-lives", Hearts(false)});
    out.push_back({"store-diamonds", Diamonds(1)});
    out.push_back({"store-diamond-pack-1", Diamonds(3)});
    out.push_back({"store-coin-pack-1", Coins(1)});
    out.push_back({"store-coin-pack-2", Coins(2)});
    out.push_back({"store-coin-pack-3", Coins(3)});
}

}  // namespace scene
