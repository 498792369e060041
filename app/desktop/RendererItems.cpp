// The item pictures the scene names and the collection's panel kinds: bars, tabs, cards,
// progress pips, a lock, a glow and the tab icons.
#include <algorithm>
#include <cmath>

#include "Renderer.h"

namespace desktop {

namespace {

// Multiplies alpha along with the colour channels, so fades stack: a part at alpha 0.5 in an
// object at 0.5 comes out at 0.25, and a white opaque part takes the object's colour unchanged.
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Moves each channel the fraction t of its way to white and keeps alpha: 0.5 with t = 0.08 becomes
// 0.54.
Color Lighter(Color c, float t) { return {host::Lerp(c.r, 1.0f, t), host::Lerp(c.g, 1.0f, t), host::Lerp(c.b, 1.0f, t), c.a}; }
Color Darker(Color c, float t) { return {host::Lerp(c.r, 0.0f, t), host::Lerp(c.g, 0.0f, t), host::Lerp(c.b, 0.0f, t), c.a}; }

// Picture coordinates are fractions of the shape's size, taken per axis, so a picture stretches
// with a shape that is not square.
Vec2 Scaled(Vec2 p, Vec2 size) { return {p.x * size.x, p.y * size.y}; }

// One part's outline in the shape's own units; a ring gives its outer edge.
std::vector<Vec2> Outline(const scene::PicturePart& part, Vec2 size, int segments) {
    using K = scene::PicturePart::Kind;
    // Radii follow the smaller side on both axes, so corners and strokes stay round on a stretched
    // shape: at 200 x 100 a radius of 0.1 is 10 units.
    const float unit = std::min(size.x, size.y);
    switch (part.kind) {
        case K::Ellipse:
        case K::Ring: return path::Ellipse(Scaled(part.a, size), Scaled(part.b, size), segments);
        // The tiny offset keeps the two ends apart when a part gives the same point for both.
        case K::Capsule: return path::Capsule(Scaled(part.a, size), Scaled(part.b, size) + Vec2{0.0f, 1e-4f}, part.radius * unit, 8);
        case K::RoundRect:
            // Here part.b is the full size, where an ellipse takes it as radii. The corner radius
            // is held to half of either side: a 100 x 20 box asking for 15 gets 10.
            return path::RoundRect(Scaled(part.a, size), Scaled(part.b, size),
                                   std::min({part.radius * unit, part.b.x * size.x * 0.5f, part.b.y * size.y * 0.5f}), 5);
        case K::Polygon: {
            std::vector<Vec2> pts;
            for (Vec2 p : part.points) pts.push_back(Scaled(p, size));
            return pts;
        }
    }
    return {};
}

}  // namespace

// Parts are painted in list order, later ones over earlier ones. The larger half side sets the
// segment count for the ellipses and rings, small ones included.
void Renderer::DrawPicture(const Ctx& c, const scene::Picture& picture, bool silhouette) {
    const int segments = Segments(c, std::max(c.size.x, c.size.y) * 0.5f);
    if (silhouette) {
        // One fill of every part, so overlaps do not darken: the outline of the whole picture.
        std::vector<std::vector<Vec2>> contours;
        // The painter is called directly here, so the points must be taken to screen pixels first.
        // A ring adds only its outer edge and so counts as a full disc.
        for (const scene::PicturePart& part : picture.parts) contours.push_back(Painter::Transform(c.m, Outline(part, c.size, segments)));
        // An alpha this low is under one step of an 8-bit channel (1/255 is about 0.0039).
        if (c.color.a > 0.003f) painter_.Fill(contours, Paint::Solid(c.color));
        return;
    }
    for (const scene::PicturePart& part : picture.parts) {
        const Color color = Times(part.color, c.color);
        if (part.kind == scene::PicturePart::Kind::Ring) {
            // The ring's thickness grows inward from its outer radii: at 100 x 100, b = 0.4 and
            // radius = 0.1 give edges at 40 and 30. The inner radii stop at zero, so a thickness
            // beyond the radius fills the ring instead of turning it inside out.
            const float w = part.radius * std::min(c.size.x, c.size.y);
            const Vec2 r = Scaled(part.b, c.size);
            Band(c, path::Ellipse(Scaled(part.a, c.size), r, segments),
                 path::Ellipse(Scaled(part.a, c.size), {std::max(r.x - w, 0.0f), std::max(r.y - w, 0.0f)}, segments), color);
            continue;
        }
        Fill(c, Outline(part, c.size, segments), color);
    }
}

// Narrows the current clip to the view's rectangle, so a nested view cannot draw outside the one
// around it. The old clip is not put back here.
void Renderer::ClipToRect(const host::SceneObject& view, const Affine& m) {
    const host::Rect r = host_->canvas.RectOf(view, host_->camera);
    // The corners may swap order on the way to the screen, hence the min and max below. Two
    // opposite corners are enough as long as the transform does not rotate.
    const Vec2 a = (canvasToScreen_ * m).Apply(r.min), b = (canvasToScreen_ * m).Apply(r.max);
    const Painter::ClipRect outer = painter_.Clip();
    // Rounded outward to keep partly covered pixels: edges at 10.3 and 20.2 give 10 to 21.
    const int x0 = std::max(outer.x, static_cast<int>(std::floor(std::min(a.x, b.x))));
    const int y0 = std::max(outer.y, static_cast<int>(std::floor(std::min(a.y, b.y))));
    const int x1 = std::min(outer.x + outer.w, static_cast<int>(std::ceil(std::max(a.x, b.x))));
    const int y1 = std::min(outer.y + outer.h, static_cast<int>(std::ceil(std::max(a.y, b.y))));
    // Rectangles that do not meet give a negative difference, which becomes an empty clip.
    painter_.SetClip(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

// Returns true when the name is dealt with, even if nothing is drawn, and false for a name it does
// not know. Points are relative to the shape's centre, with h its half size.
bool Renderer::DrawPanelKind(const Ctx& c) {
    const std::string& s = c.o.shape;
    const Vec2 h = c.size * 0.5f;
    if (s == "picture" || s == "picture-outline") return true;  // a picture name the book lacks shows nothing
    if (s == "torso") {
        // Shoulders wider than the waist.
        Fill(c, {{-h.x, h.y * 0.55f}, {h.x, h.y * 0.55f}, {h.x * 0.75f, -h.y}, {-h.x * 0.75f, -h.y}}, c.color);
        Fill(c, path::RoundRect({0, h.y * 0.55f}, {c.size.x, c.size.y * 0.9f}, h.y * 0.45f), c.color);
        // Fixed colours do not carry the object's fade, so they take c.alpha themselves, here and
        // in the kinds below.
        Fill(c, path::RoundRect({0, -h.y * 0.1f}, {c.size.x * 0.12f, c.size.y * 0.6f}, 2.0f), Color::Rgb(0xffffff, 0.12f * c.alpha));
        return true;
    }
    if (s == "bar") {
        // A stat bar (or its groove): flat, fully rounded, a light top edge.
        if (c.size.x < 0.5f) return true;
        const float r = std::min(h.x, h.y);
        Fill(c, path::RoundRect({}, c.size, r, 5), c.color);
        // The strip stops short of the round ends: a 200 x 20 bar has r = 10 and a strip 180 wide
        // and 4.4 high. A bar no wider than it is tall gets a width of zero.
        Fill(c, path::RoundRect({0, h.y * 0.4f}, {std::max(c.size.x - r * 2.0f, 0.0f), c.size.y * 0.22f}, c.size.y * 0.1f, 3),
             Color::Rgb(0xffffff, 0.18f * c.alpha));
        return true;
    }
    if (s == "tab") {
        // Rounded on top, square where it meets the list.
        const float r = std::min(16.0f, h.x);
        Fill(c, path::RoundRect({0, r * 0.5f}, c.size + Vec2{0.0f, r}, r, 6), c.color);
        Fill(c, path::RoundRect({0, h.y - 4.0f}, {c.size.x - r * 2.0f, 3.0f}, 1.5f, 2), Color::Rgb(0xffffff, 0.25f * c.alpha));
        return true;
    }
    if (s == "card") {
        const float r = 26.0f;
        // The shadow is 10 larger and 10 lower, so it shows 5 at each side and 15 below, and
        // nothing above.
        Fill(c, path::RoundRect({0, -10.0f}, c.size + Vec2{10, 10}, r + 4), Color::Rgb(0x0b1d2a, 0.4f * c.alpha));
        Fill(c, path::RoundRect({}, c.size, r), c.color);
        // These are fixed units: the panel runs from 15 to 125 below the top edge, so a card has
        // to be taller than that to hold it.
        Fill(c, path::RoundRect({0, h.y - 70.0f}, {c.size.x - 30.0f, 110.0f}, 18.0f), Lighter(c.color, 0.08f));
        // A rim 3 units wide, inside the edge; the inner radius is smaller by the same 3 to keep
        // the corners even.
        Band(c, path::RoundRect({}, c.size, r), path::RoundRect({}, c.size - Vec2{6, 6}, r - 3), Color::Rgb(0xffffff, 0.2f * c.alpha));
        return true;
    }
    if (s == "pip") {
        // The smaller half side keeps the pip a circle in a rectangle of other proportions.
        const float r = std::min(h.x, h.y);
        Fill(c, path::Ellipse({}, {r, r}, 14), c.color);
        return true;
    }
    if (s == "glow") {
        // Largest and faintest first: the layers take 0.06, 0.26 and 0.46 of the colour's alpha at
        // 1.0, 0.93 and 0.87 of the size, and build up towards the middle where they overlap.
        for (int k = 3; k >= 1; --k) {
            const float t = static_cast<float>(k) / 3.0f;
            Fill(c, path::RoundRect({}, c.size * (0.8f + 0.2f * t), std::min(h.x, h.y) * t), c.color.WithAlpha(c.color.a * (1.1f - t) * 0.6f));
        }
        return true;
    }
    if (s == "pointer") {
        // A fat arrowhead on a short stem, pointing along the object's +y.
        Fill(c, {{-h.x, 0}, {h.x, 0}, {0, h.y}}, c.color);
        // The stem ends 0.05 h.y above the head's base, so no gap shows between them.
        Fill(c, path::RoundRect({0, -h.y * 0.45f}, {c.size.x * 0.36f, h.y * 1.0f}, h.x * 0.1f), c.color);
        return true;
    }
    if (s == "lock") {
        const float r = std::min(h.x, h.y);
        // An open band, as the shackle's feet are not joined. They end at 0.15 r, and the body
        // drawn next reaches up to 0.2 r and hides them.
        Band(c, path::Arc({0, r * 0.15f}, {r * 0.5f, r * 0.55f}, 0.0f, 180.0f, 16),
             path::Arc({0, r * 0.15f}, {r * 0.32f, r * 0.38f}, 0.0f, 180.0f, 16), c.color, false);
        Fill(c, path::RoundRect({0, -r * 0.35f}, {r * 1.5f, r * 1.1f}, r * 0.2f), c.color);
        Fill(c, path::Ellipse({0, -r * 0.3f}, {r * 0.14f, r * 0.14f}, 10), Darker(c.color, 0.6f));
        return true;
    }
    // Takes every name with this prefix, since TabIcon has a picture for the ones it does not
    // list.
    if (s.rfind("tab-", 0) == 0) {
        TabIcon(c, s);
        return true;
    }
    return false;
}

void Renderer::TabIcon(const Ctx& c, const std::string& kind) {
    const Vec2 h = c.size * 0.5f;
    const float r = std::min(h.x, h.y);
    const Color col = c.color;
    if (kind == "tab-characters") {
        Fill(c, path::Ellipse({0, r * 0.4f}, {r * 0.42f, r * 0.42f}, 16), col);
        Fill(c, path::RoundRect({0, -r * 0.55f}, {r * 1.5f, r * 0.8f}, r * 0.35f), col);
    } else if (kind == "tab-rackets") {
        // The handle starts inside the head's ellipse, and the head is drawn over it to hide the
        // join.
        Fill(c, path::Capsule({r * 0.15f, -r * 0.2f}, {r * 0.6f, -r * 0.85f}, r * 0.14f, 8), col);
        Fill(c, path::Ellipse({-r * 0.15f, r * 0.2f}, {r * 0.55f, r * 0.6f}, 18), col);
    } else if (kind == "tab-balls") {
        Fill(c, path::Ellipse({}, {r * 0.75f, r * 0.75f}, 18), col);
        // The seam belongs to a circle centred left of the ball, so it bows towards the middle,
        // reaching x = -0.3 r.
        Band(c, path::Arc({-r * 1.05f, 0}, {r * 0.75f, r * 0.75f}, -50.0f, 50.0f, 10),
             path::Arc({-r * 1.05f, 0}, {r * 0.62f, r * 0.62f}, -50.0f, 50.0f, 10), Darker(col, 0.35f), false);
    } else if (kind == "tab-maps") {
        Fill(c, {{-r * 0.9f, -r * 0.7f}, {-r * 0.3f, -r * 0.5f}, {-r * 0.3f, r * 0.8f}, {-r * 0.9f, r * 0.6f}}, col);
        // The middle fold slants the other way and is darker, with gaps of 0.05 r at both sides,
        // so the three read as folded paper.
        Fill(c, {{-r * 0.25f, -r * 0.5f}, {r * 0.3f, -r * 0.7f}, {r * 0.3f, r * 0.6f}, {-r * 0.25f, r * 0.8f}}, Darker(col, 0.2f));
        Fill(c, {{r * 0.35f, -r * 0.7f}, {r * 0.9f, -r * 0.5f}, {r * 0.9f, r * 0.8f}, {r * 0.35f, r * 0.6f}}, col);
    } else {
        // The shop: a bag.
        Fill(c, path::RoundRect({0, -r * 0.2f}, {r * 1.5f, r * 1.2f}, r * 0.25f), col);
        // The handle's feet stand at 0.4 r, exactly the bag's top edge (-0.2 r plus half of 1.2
        // r).
        Band(c, path::Arc({0, r * 0.4f}, {r * 0.4f, r * 0.45f}, 0.0f, 180.0f, 12),
             path::Arc({0, r * 0.4f}, {r * 0.27f, r * 0.32f}, 0.0f, 180.0f, 12), col, false);
    }
}

}  // namespace desktop
