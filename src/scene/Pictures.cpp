// Every item's picture, drawn from the catalogue's looks: a character's figure and head with
// its skin, hair, headwear, shirt and shorts; a racket's blade, rim, handle and mark; a ball's
// colour and pattern; a map's swatch of its world's colours.
#include "scene/Pictures.h"

#include <cmath>
#include <unordered_map>

#include "scene/PictureParts.h"
#include "scene/content/Content.h"

namespace scene {

using host::Color;
using host::Vec2;
using Kind = PicturePart::Kind;
using namespace parts;

namespace {

constexpr float kPi = 3.14159265f;
const Color kEyes = Color::Rgb(0x1b1b2f);
const Color kShine = Color::Rgb(0xffffff, 0.35f);

// Returns ten points counter-clockwise from the top, 36 degrees apart. Even indices are the tips
// and odd ones the notches between them. The star cases below rely on this order.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5.0f;
        const float r = i % 2 ? inner : outer;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// A head of radius r at c: hair behind, the face, hair and headwear in front.
void AddHead(std::vector<PicturePart>& out, const CharacterLook& look, Vec2 c, float r) {
    const Color hair = look.hair;
    // Parts are painted in the order they are pushed, so long hair and the bun go in before the
    // face. The long hair is 2.3 radii wide against the face's 2, which leaves a strip of 0.15
    // radii showing on each side.
    if (look.hairStyle == HairStyle::Long) out.push_back(Box({c.x, c.y - r * 0.25f}, {r * 2.3f, r * 2.2f}, r * 0.9f, hair));
    if (look.hairStyle == HairStyle::Bun) out.push_back(Circle({c.x, c.y + r * 1.05f}, r * 0.42f, hair));
    out.push_back(Circle(c, r, look.skin));
    // The bun and long styles also get the short style's front hair here, on top of what was laid
    // behind the face. It spans from the head's centre to 1.1 radii above it.
    switch (look.hairStyle) {
        case HairStyle::Bald: out.push_back(Ellipse({c.x - r * 0.35f, c.y + r * 0.5f}, {r * 0.25f, r * 0.16f}, kShine)); break;
        case HairStyle::Short:
        case HairStyle::Bun:
        case HairStyle::Long: out.push_back(Ellipse({c.x, c.y + r * 0.55f}, {r * 1.02f, r * 0.55f}, hair)); break;
        case HairStyle::Spiky:
            // The spikes stand at -0.75, -0.25, 0.25 and 0.75 radii. Each is 0.6 wide at the foot,
            // so neighbours overlap by 0.1 and no skin shows between them. The ellipse pushed
            // afterwards joins their feet.
            for (int k = 0; k < 4; ++k) {
                const float x = c.x + r * (-0.75f + 0.5f * static_cast<float>(k));
                out.push_back(Polygon({{x - r * 0.3f, c.y + r * 0.45f}, {x + r * 0.3f, c.y + r * 0.45f}, {x, c.y + r * 1.3f}}, hair));
            }
            out.push_back(Ellipse({c.x, c.y + r * 0.55f}, {r * 0.98f, r * 0.42f}, hair));
            break;
        case HairStyle::Mohawk: out.push_back(Box({c.x, c.y + r * 0.85f}, {r * 0.45f, r * 0.9f}, r * 0.2f, hair)); break;
        case HairStyle::Curly:
            // Five curls sit on an arc over the head at 18, 54, 90, 126 and 162 degrees, which
            // keeps them clear of the eyes.
            for (int k = 0; k < 5; ++k) {
                const float a = kPi * (0.1f + 0.2f * static_cast<float>(k));
                out.push_back(Circle({c.x + std::cos(a) * r * 0.8f, c.y + std::sin(a) * r * 0.8f}, r * 0.35f, hair));
            }
            break;
    }
    // The eyes come after the hair, so no fringe covers them, and before the headwear. The glasses
    // repeat the same offsets, and the portrait's blinking eyes in Menus.cpp are placed to match,
    // so change all three together.
    for (float side : {-1.0f, 1.0f}) out.push_back(Ellipse({c.x + side * r * 0.36f, c.y - r * 0.05f}, {r * 0.11f, r * 0.15f}, kEyes));
    // One colour serves whatever the headwear is, the beard included. A look has a single headwear
    // value, so a character cannot wear both a beard and a cap.
    const Color w = look.headwearColor;
    switch (look.headwear) {
        case Headwear::None: break;
        case Headwear::Headband: out.push_back(Box({c.x, c.y + r * 0.5f}, {r * 2.05f, r * 0.28f}, r * 0.1f, w)); break;
        case Headwear::Cap:
            out.push_back(Ellipse({c.x, c.y + r * 0.6f}, {r * 1.05f, r * 0.55f}, w));
            out.push_back(Box({c.x + r * 0.6f, c.y + r * 0.35f}, {r * 1.3f, r * 0.22f}, r * 0.1f, w));
            break;
        case Headwear::Visor:
            out.push_back(Box({c.x, c.y + r * 0.5f}, {r * 2.05f, r * 0.22f}, r * 0.1f, w));
            out.push_back(Box({c.x + r * 0.55f, c.y + r * 0.42f}, {r * 1.2f, r * 0.2f}, r * 0.1f, w.WithAlpha(0.8f)));
            break;
        case Headwear::Glasses:
            for (float side : {-1.0f, 1.0f}) out.push_back(Ring({c.x + side * r * 0.36f, c.y - r * 0.05f}, {r * 0.27f, r * 0.27f}, r * 0.09f, w));
            // The rings' inner edges lie 0.09 radii from the middle and the bridge reaches 0.125,
            // so it runs into both rings without a gap.
            out.push_back(Box({c.x, c.y - r * 0.02f}, {r * 0.25f, r * 0.07f}, 0.0f, w));
            break;
        case Headwear::Beard: out.push_back(Ellipse({c.x, c.y - r * 0.62f}, {r * 0.78f, r * 0.42f}, w)); break;
        case Headwear::Bandana:
            out.push_back(Ellipse({c.x, c.y + r * 0.6f}, {r * 1.04f, r * 0.5f}, w));
            out.push_back(Polygon({{c.x - r * 0.9f, c.y + r * 0.4f}, {c.x - r * 1.45f, c.y + r * 0.2f}, {c.x - r * 1.3f, c.y + r * 0.7f}}, w));
            break;
    }
}

Picture HeadPicture(const CharacterLook& look) {
    Picture p;
    // The head sits slightly low to leave room for what rises above it. A bun reaches 1.47 radii
    // up, which is 0.49 here, just inside the box's edge at 0.5.
    AddHead(p.parts, look, {0.0f, -0.04f}, 0.36f);
    return p;
}

Picture FigurePicture(const CharacterLook& look, Color shirt, Color shorts) {
    Picture p;
    // The legs go in first so that the shirt hides their upper ends. The head comes last and
    // overlaps the shirt: its chin is at 0.04 and the shirt's top at 0.07.
    for (float side : {-1.0f, 1.0f}) p.parts.push_back(Capsule({side * 0.09f, -0.42f}, {side * 0.09f, -0.2f}, 0.06f, shorts));
    p.parts.push_back(Box({0.0f, -0.08f}, {0.38f, 0.3f}, 0.12f, shirt));
    AddHead(p.parts, look, {0.0f, 0.2f}, 0.16f);
    return p;
}

Picture RacketPicture(const RacketLook& look) {
    Picture p;
    const float k = 0.82f;  // the whole racket inside the box, the longest handle too
    const Vec2 face{0.3f * look.faceScale.x * k, 0.3f * look.faceScale.y * k};
    // The blade hangs from the top of the box, so its upper edge is at 0.44 whatever its scale,
    // and the rim brings that to 0.475. With both scales at 1 the blade's half height is 0.246 and
    // its centre is at 0.194.
    const Vec2 c{0.0f, 0.5f - face.y - 0.06f};
    const float handleTop = c.y - face.y * 0.8f;
    const float handleLength = 0.24f * look.handleScale * k;
    // The handle starts inside the blade, 0.8 of the way from its centre to its lower edge, and is
    // painted first. The rim and face then cover its rounded top, and no gap opens when the face
    // scale changes.
    p.parts.push_back(Capsule({0.0f, handleTop}, {0.0f, handleTop - handleLength}, 0.055f, look.handle));
    p.parts.push_back(Ellipse(c, face + Vec2{0.035f, 0.035f}, look.rim));
    p.parts.push_back(Ellipse(c, face, look.face));
    const Color m = look.markColor;
    switch (look.mark) {
        case RacketMark::None: break;
        case RacketMark::Stripe: p.parts.push_back(Box(c, {face.x * 1.5f, face.y * 0.22f}, face.y * 0.1f, m)); break;
        case RacketMark::Dot: p.parts.push_back(Circle(c, face.x * 0.28f, m)); break;
        case RacketMark::Bolt:
            p.parts.push_back(Polygon({{c.x + face.x * 0.15f, c.y + face.y * 0.7f}, {c.x - face.x * 0.35f, c.y - face.y * 0.05f},
                                       {c.x + face.x * 0.05f, c.y - face.y * 0.05f}}, m));
            p.parts.push_back(Polygon({{c.x - face.x * 0.05f, c.y + face.y * 0.05f}, {c.x + face.x * 0.35f, c.y + face.y * 0.05f},
                                       {c.x - face.x * 0.15f, c.y - face.y * 0.7f}}, m));
            break;
        case RacketMark::Star:
            // A star is not convex: its points and its middle.
            for (int i = 0; i < 5; ++i) {
                // Each of the five pieces is a kite made of a notch, a tip, the next notch and the
                // centre. The remainder wraps the first one round: for i = 0 the points are 9, 0
                // and 1, for i = 1 they are 1, 2 and 3.
                const std::vector<Vec2> s = StarPoints(c, face.x * 0.55f, face.x * 0.22f);
                p.parts.push_back(Polygon({s[static_cast<size_t>(2 * i + 9) % 10], s[static_cast<size_t>(2 * i)],
                                           s[static_cast<size_t>(2 * i + 1)], c}, m));
            }
            break;
        case RacketMark::Ring: p.parts.push_back(Ring(c, face * 0.6f, face.x * 0.12f, m)); break;
    }
    // The highlight is painted last, so it lies over the mark too, and is fainter than the shine
    // used on balls and bald heads.
    p.parts.push_back(Ellipse({c.x - face.x * 0.3f, c.y + face.y * 0.35f}, face * 0.35f, kShine.WithAlpha(0.2f)));
    return p;
}

Picture BallPicture(const BallLook& look) {
    Picture p;
    const float r = 0.46f;
    p.parts.push_back(Circle({}, r, look.base));
    const Color m = look.pattern;
    switch (look.patternKind) {
        case BallPattern::Plain: break;
        case BallPattern::Seam:
            // Two seams curving across, as short pieces along arcs.
            for (float side : {-1.0f, 1.0f})
                for (int k = 0; k < 6; ++k) {
                    // Six pieces run from -0.9 to 0.9 radians, each beginning where the last
                    // ended. At angle 0 the seam is 0.35 radii from the ball's middle and at its
                    // ends about 0.69, so the two seams bend towards each other. The side factor
                    // mirrors one into the other.
                    const float a0 = -0.9f + 0.3f * static_cast<float>(k), a1 = a0 + 0.3f;
                    auto at = [&](float a) { return Vec2{side * (r * 1.25f - r * 0.9f * std::cos(a)), r * 0.85f * std::sin(a)}; };
                    p.parts.push_back(Capsule(at(a0), at(a1), 0.025f, m));
                }
            break;
        case BallPattern::Stripe: p.parts.push_back(Box({}, {r * 1.9f, r * 0.42f}, r * 0.2f, m)); break;
        case BallPattern::Dots:
            p.parts.push_back(Circle({}, r * 0.18f, m));
            for (int k = 0; k < 5; ++k) {
                const float a = kPi / 2 + static_cast<float>(k) * 2.0f * kPi / 5.0f;
                p.parts.push_back(Circle({std::cos(a) * r * 0.6f, std::sin(a) * r * 0.6f}, r * 0.15f, m));
            }
            break;
        case BallPattern::Swirl:
            for (int k = 0; k < 10; ++k) {
                // As t goes from 0 to 1 the curve makes 1.2 turns while its distance from the
                // middle grows from 0.1 to 0.8 radii. Ten capsules with shared end points follow
                // it.
                auto at = [&](float t) {
                    const float a = t * 2.4f * kPi;
                    const float d = r * (0.1f + 0.7f * t);
                    return Vec2{std::cos(a) * d, std::sin(a) * d};
                };
                p.parts.push_back(Capsule(at(0.1f * static_cast<float>(k)), at(0.1f * static_cast<float>(k + 1)), 0.035f, m));
            }
            break;
        case BallPattern::Star:
            for (int i = 0; i < 5; ++i) {
                const std::vector<Vec2> s = StarPoints({}, r * 0.7f, r * 0.3f);
                p.parts.push_back(Polygon({s[static_cast<size_t>(2 * i + 9) % 10], s[static_cast<size_t>(2 * i)],
                                           s[static_cast<size_t>(2 * i + 1)], {}}, m));
            }
            break;
    }
    p.parts.push_back(Ellipse({-r * 0.35f, r * 0.38f}, {r * 0.28f, r * 0.2f}, kShine));
    return p;
}

Picture MapPicture(const MapSwatch& s) {
    Picture p;
    p.parts.push_back(Box({}, {1.0f, 1.0f}, 0.16f, s.background));
    p.parts.push_back(Circle({0.3f, 0.28f}, 0.16f, s.accent));
    p.parts.push_back(Circle({-0.32f, -0.3f}, 0.12f, s.accent));
    p.parts.push_back(Ring({}, {0.34f, 0.34f}, 0.04f, s.rings));
    // The small table and its net line have the same colours on every map; only the background,
    // circles, ring and dots come from the swatch. The two values equal the palette's table
    // colours but are written out here, so a change there does not reach them.
    p.parts.push_back(Box({}, {0.22f, 0.36f}, 0.03f, Color::Rgb(0x1f7a4d)));
    p.parts.push_back(Box({}, {0.26f, 0.025f}, 0.0f, Color::Rgb(0xf4f1e8)));
    for (Vec2 d : {Vec2{-0.3f, 0.32f}, Vec2{0.34f, -0.12f}, Vec2{-0.08f, -0.36f}}) p.parts.push_back(Circle(d, 0.035f, s.dots));
    return p;
}

// Pictures are stored under sprite names, and a later entry replaces an earlier one of the same
// name. Symbols are added last, so they win over an item that shares their name.
std::unordered_map<std::string, Picture> BuildPictures() {
    const Catalogue& c = content::ShippedCatalogue();
    std::unordered_map<std::string, Picture> book;
    for (const CharacterItem& item : c.characters) {
        book[item.thumbnail] = FigurePicture(item.look, item.shirt, item.shorts);
        book[item.headSprite] = HeadPicture(item.look);
    }
    // The picture is drawn once and stored under both names. The map may grow between the two
    // insertions, but an unordered_map keeps references to its elements valid when it does.
    for (const RacketItem& item : c.rackets) book[item.thumbnail] = book[item.sprite] = RacketPicture(item.look);
    for (const BallItem& item : c.balls) book[item.thumbnail] = book[item.sprite] = BallPicture(item.look);
    for (const MapItem& item : c.maps) book[item.thumbnail] = MapPicture(item.swatch);
    std::vector<std::pair<const char*, Picture>> symbols;
    AddSymbolPictures(symbols);
    for (auto& [name, picture] : symbols) book[name] = std::move(picture);
    return book;
}

}  // namespace

const Picture* PictureOf(const std::string& name) {
    // The book is built at the first call and never changed after that, so the returned pointers
    // stay good until the program ends. An unknown name gives null, which the caller must check
    // for.
    static const std::unordered_map<std::string, Picture> book = BuildPictures();
    const auto it = book.find(name);
    return it == book.end() ? nullptr : &it->second;
}

}  // namespace scene
