#include "TextLayout.h"

#include <algorithm>
#include <cmath>

#include "scene/Clips.h"

namespace desktop {

using host::Rect;
using host::SceneObject;
using host::Vec2;

namespace {

// Shapes that are no panel: a text's room comes from what it sits on.
bool IsPanel(const SceneObject& o) {
    return o.rect && !o.shape.empty() && o.shape != "text" && o.shape != "veil" && o.shape != "fade";
}

// A bar's filled part: its image's fill, or its width scaled to the fraction.
bool IsBar(const SceneObject& o) {
    return (o.image && o.image->fill != host::Image::Fill::None) || o.localScale.x < 1.0f;
}

Rect Inset(Rect r) {
    const Vec2 size = r.Size();
    const float mx = std::min(12.0f, size.x * 0.08f), my = std::min(4.0f, size.y * 0.05f);
    return {r.min + Vec2{mx, my}, r.max - Vec2{mx, my}};
}

// The part of [lo, hi] a text anchored at its rectangle may use.
void Span(const host::Text& t, const Rect& own, float lo, float hi, float& x0, float& x1) {
    const float c = own.Center().x;
    switch (t.align) {
        case host::Text::Align::Left: x0 = std::max(lo, own.min.x); x1 = hi; break;
        case host::Text::Align::Right: x0 = lo; x1 = std::min(hi, own.max.x); break;
        case host::Text::Align::Center: {
            const float half = std::max(0.0f, std::min(c - lo, hi - c));
            x0 = c - half;
            x1 = c + half;
        }
    }
}

}  // namespace

TextBox BoxOf(const host::Host& host, const SceneObject& text) {
    const host::Camera& cam = host.camera;
    const host::Text& t = *text.text;
    const Rect own = host.canvas.RectOf(text, cam);
    TextBox box;
    box.own = own;
    box.maxLines = std::max(1, t.maxLines);
    // The panel under the text: the nearest one whose inside holds the text's centre.
    Rect room{};
    bool found = false;
    for (const SceneObject* p = text.Parent(); p && !found; p = p->Parent()) {
        if (!IsPanel(*p)) continue;
        const Rect inside = Inset(host.canvas.RectOf(*p, cam));
        if (inside.Contains(own.Center())) { room = inside; found = true; box.panel = p; }
    }
    // A bar drawn smaller to fit a narrow canvas keeps its own room; anything else stays on screen.
    bool shrunkBar = false;
    for (const SceneObject* p = &text; p; p = p->Parent())
        if (scene::DrawHintsOf(*p).fitWidth) shrunkBar = true;
    const Vec2 half = host.canvas.Size(cam) * 0.5f;
    const Rect screen = Inset({half * -1.0f, half});
    if (!found) room = screen;
    else if (!shrunkBar) room = {{std::max(room.min.x, screen.min.x), room.min.y}, {std::min(room.max.x, screen.max.x), room.max.y}};
    float lo = room.min.x, hi = room.max.x;
    if (t.boxWidth > 0.0f) {
        // Its own width, placed as its alignment places the text, within the room.
        float x0 = own.Center().x - t.boxWidth * 0.5f;
        if (t.align == host::Text::Align::Left) x0 = own.min.x;
        else if (t.align == host::Text::Align::Right) x0 = own.max.x - t.boxWidth;
        lo = std::max(lo, x0);
        hi = std::min(hi, x0 + t.boxWidth);
    }
    // Pictures beside it on its line (an icon, a badge, a button) end its room.
    auto bound = [&](const SceneObject& n) {
        if (IsBar(n)) return;  // texts sit on bars
        const Rect r = host.canvas.RectOf(n, cam);
        if (r.max.y <= own.min.y || r.min.y >= own.max.y || r.Contains(own.Center())) return;
        if (r.Center().x < own.Center().x) lo = std::max(lo, r.max.x + 4.0f);
        else hi = std::min(hi, r.min.x - 4.0f);
    };
    if (const SceneObject* parent = text.Parent())
        for (const SceneObject* n : parent->Children()) {
            if (n == &text || !n->ActiveSelf()) continue;
            if (IsPanel(*n)) bound(*n);
            else if (!n->text)  // a holder: the pictures it holds
                for (const SceneObject* m : n->Children())
                    if (m->ActiveSelf() && IsPanel(*m)) bound(*m);
        }
    float x0 = lo, x1 = hi;
    Span(t, own, lo, hi, x0, x1);
    // One line keeps the height it has; more lines may fill the room's height about its centre.
    const float c = own.Center().y;
    const float h = box.maxLines > 1 && found ? std::max(0.0f, std::min(c - room.min.y, room.max.y - c)) : 1e6f;
    box.rect = {{x0, c - h}, {std::max(x0, x1), c + h}};
    return box;
}

Rect InkOf(const host::Text& t, const TextBox& box, const TextLayout& layout, float ppu) {
    const float w = layout.width / ppu, h = layout.lineHeight * static_cast<float>(layout.lines.size()) / ppu;
    float x0 = box.rect.Center().x - w * 0.5f;
    if (t.align == host::Text::Align::Left) x0 = box.rect.min.x;
    else if (t.align == host::Text::Align::Right) x0 = box.rect.max.x - w;
    const float y = box.own.Center().y;
    return {{x0, y - h * 0.5f}, {x0 + w, y + h * 0.5f}};
}

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const size_t j = text.find(' ', i);
        if (i < text.size()) out.push_back(text.substr(i, j == std::string::npos ? std::string::npos : j - i));
        i = j == std::string::npos ? text.size() : j;
    }
    return out;
}

// Greedy breaking at spaces; a word wider than the line stands alone (and fails the fit).
std::vector<std::string> Wrap(const std::string& text, bool bold, int px, float width, int maxLines,
                              const MeasureText& measure) {
    if (maxLines <= 1 || measure(text, px, bold).x <= width) return {text};
    std::vector<std::string> lines;
    for (const std::string& w : Words(text)) {
        if (!lines.empty() && measure(lines.back() + " " + w, px, bold).x <= width) lines.back() += " " + w;
        else lines.push_back(w);
    }
    return lines;
}

}  // namespace

TextLayout LayOutText(const std::string& text, bool bold, int wantedPx, Vec2 boxPx, int maxLines,
                      const MeasureText& measure) {
    TextLayout out;
    const int floorPx = std::max(2, wantedPx / 2);
    for (int px = std::max(wantedPx, 2);; px = std::min(px - 1, static_cast<int>(std::floor(px * 0.94f)))) {
        px = std::max(px, floorPx);
        out = {};
        out.pixelSize = px;
        out.lines = Wrap(text, bold, px, boxPx.x, maxLines, measure);
        out.lineHeight = measure(text, px, bold).y;
        for (const std::string& line : out.lines) {
            out.widths.push_back(measure(line, px, bold).x);
            out.width = std::max(out.width, out.widths.back());
        }
        const float height = out.lineHeight * static_cast<float>(out.lines.size());
        out.fits = static_cast<int>(out.lines.size()) <= std::max(1, maxLines) && out.width <= boxPx.x + 0.5f &&
                   (out.lines.size() == 1 || height <= boxPx.y + 0.5f);
        if (out.fits || px == floorPx) return out;
    }
}

}  // namespace desktop
