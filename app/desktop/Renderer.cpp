// The pictures of the game, all procedural: every shape name the scene uses is drawn here.
#include "Renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "scene/Palette.h"

namespace desktop {

using host::SceneObject;

namespace {

constexpr float kPi = 3.14159265f;

// Blends all four channels, alpha too: t = 0 gives a, t = 1 gives b. Lighter and Darker hand over
// a white or black carrying c's own alpha, so they shift the colour and leave its transparency
// alone.
Color Mix(Color a, Color b, float t) {
    return {host::Lerp(a.r, b.r, t), host::Lerp(a.g, b.g, t), host::Lerp(a.b, b.b, t), host::Lerp(a.a, b.a, t)};
}
Color Lighter(Color c, float t) { return Mix(c, Color{1, 1, 1, c.a}, t); }
Color Darker(Color c, float t) { return Mix(c, Color{0, 0, 0, c.a}, t); }
// Multiplies the alpha the colour already has, where WithAlpha puts a new one in its place. A
// colour at 0.5 passed through here with 0.4 comes out at 0.2.
Color Alpha(Color c, float a) { return c.WithAlpha(c.a * a); }
using palette::kInk;

// A small stable number per object, so effects differ between objects but not between frames.
float Hash(const void* p, int k) {
    // The number comes from the object's address and k, so it holds for as long as the object
    // stays where it is. Different k give one object several unrelated numbers. The unsigned
    // multiplications are meant to wrap, and the low 16 bits become a value from 0 to 1, both ends
    // included.
    uint64_t x = reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(k) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return static_cast<float>(x & 0xffff) / 65535.0f;
}

std::string Lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Walks round the centre from straight up (90 degrees), taking the outer and the inner radius in
// turn. With points = 5 that is ten corners, 36 degrees apart, the even ones being the tips.
std::vector<Vec2> Star(Vec2 c, float outer, float inner, int points) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(points);
        const float r = i % 2 ? inner : outer;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

}  // namespace

Viewport FitGameArea(int outputWidth, int outputHeight) {
    // Never wider than a phone held upright; taller windows get a taller canvas instead.
    const int w = std::min(outputWidth, static_cast<int>(std::lround(outputHeight * 9.0 / 16.0)));
    // For a 1920 x 1080 output, 1080 * 9 / 16 = 607.5 rounds to 608, so the area starts at x =
    // 656. For 1080 x 2400 the limit of 1350 is wider than the window, so the area takes the full
    // width. Both sizes are kept at 1 or more, so an output of no size still gives an area that
    // isn't empty.
    return {(outputWidth - w) / 2, 0, std::max(w, 1), std::max(outputHeight, 1)};
}

// Several of these maps and sets are keyed by object address. Once a scene's objects are gone a
// new object may get an old address, and it would then inherit the other's hints, text layout,
// trail or "was shown" mark unless they are cleared here.
void Renderer::Forget() {
    animations_.Forget();
    hints_.clear();
    layouts_.clear();
    holdsList_.clear();
    shownLast_.clear();
    shownNow_.clear();
    trails_.clear();
    painter_.ForgetCache();
}

// Returns a sorted copy and leaves the scene's own list as it is. The sort is stable, so objects
// of equal sortOrder keep their order in the list: orders 2, 0, 2 come out as 0, then the first 2,
// then the second. What comes later is painted over what came before.
std::vector<const SceneObject*> Renderer::Ordered(const std::vector<SceneObject*>& objects) const {
    std::vector<const SceneObject*> out(objects.begin(), objects.end());
    std::stable_sort(out.begin(), out.end(), [](const SceneObject* a, const SceneObject* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

// Worked out at the first request and kept until Forget, so a later change to the object doesn't
// alter its hints.
const scene::DrawHints& Renderer::HintsOf(const SceneObject& o) {
    auto it = hints_.find(&o);
    if (it == hints_.end()) it = hints_.emplace(&o, scene::DrawHintsOf(o)).first;
    return it->second;
}

// Besides giving the pose, this marks the object as shown in this frame and tells the animations
// whether it was shown in the last one. An object that is still showing has to pass through here
// in each frame, drawn or not, or the next frame takes it for newly shown.
Pose Renderer::PoseOf(const SceneObject& o) {
    shownNow_.insert(&o);
    Pose p = animations_.Evaluate(host_->scene, o, now_, shownLast_.count(&o) != 0);
    if (&o == pressed_) p.scale = p.scale * 0.95f;  // a held control gives a little
    return p;
}

void Renderer::Background(const host::Camera& cam, int width, int height) {
    // Bars beside a game area narrower than the window; the floor lighter in the middle.
    if (area_.x > 0 || area_.w < width) {
        // With a 1920 wide frame and an area of 608 starting at 656, the left bar covers 0 to 656
        // and the right one starts at 1264, also 656 wide.
        painter_.FillRect(0, 0, area_.x, height, kInk);
        painter_.FillRect(area_.x + area_.w, 0, width - area_.x - area_.w, height, kInk);
    }
    const Color bg = cam.background;
    painter_.FillRowsVertical(area_.x, area_.y, area_.w, area_.h, Darker(bg, 0.22f), Lighter(bg, 0.06f), Darker(bg, 0.28f));
}

void Renderer::Draw(const host::Host& host, const Viewport& area, const SceneObject* pressed, uint32_t* pixels,
                    int width, int height, int pitch) {
    // The members set here are what the rest of the walk reads: poses need host_, now_ and
    // pressed_, and the background and trails need area_. They must be set before anything is
    // drawn.
    host_ = &host;
    area_ = area;
    pressed_ = pressed;
    now_ = host.time.time;
    painter_.Bind(pixels, width, height, pitch);
    painter_.ResetStats();
    painter_.BeginFrame();
    const host::Camera& cam = host.camera;
    // Comes before SetClip because the bars lie outside the game area, and the clip would cut them
    // off.
    Background(cam, width, height);
    painter_.SetClip(area.x, area.y, area.w, area.h);

    const float ppu = cam.PixelsPerUnit();
    const Vec2 shake = feel_.Shake(now_, static_cast<float>(area.h));
    // The minus on the y scale turns the world's upward y into the screen's downward rows, and the
    // offsets put the camera's position at the middle of the area. With 100 pixels per unit, an
    // area 608 wide from x = 656 and the camera at 0, world x = 1 lands at 656 + 304 + 100 = 1060.
    // The shake is added to this matrix and not to the canvas one, so the interface stays still
    // while the world shakes.
    const Affine worldToScreen{ppu, 0, 0, -ppu, area.x + area.w * 0.5f - cam.position.x * ppu + shake.x,
                               area.y + area.h * 0.5f + cam.position.y * ppu + shake.y};
    for (const SceneObject* o : Ordered(host.scene.Roots(host::Space::World))) DrawWorld(*o, worldToScreen, 1.0f);

    canvasPpu_ = host.canvas.PixelsPerUnit(cam);
    // Canvas coordinates have their origin in the middle of the game area with y up. This and
    // canvasPpu_ must be set before the interface is walked, since DrawUi and DrawText use them.
    canvasToScreen_ = {canvasPpu_, 0, 0, -canvasPpu_, area.x + area.w * 0.5f, area.y + area.h * 0.5f};
    // DrawUi fills ring_ in when it reaches the highlighted control, and the ring is drawn after
    // the whole walk so that nothing covers it. Clearing it first means a control that is hidden
    // or scrolled away this frame leaves no old ring behind.
    ring_.seen = false;
    for (const SceneObject* o : Ordered(host.scene.Roots(host::Space::Ui))) DrawUi(*o, Affine{}, 1.0f);
    DrawRing();

    painter_.EndFrame();  // before the text cache may let pictures go
    // Done after both walks: the objects shown in this frame become the ones PoseOf compares with
    // in the next. An object missing from the walk drops out of the set and so counts as new when
    // it returns.
    shownLast_.swap(shownNow_);
    shownNow_.clear();
    text_.EndFrame();
}

// A light ring with a dark edge a little outside the highlighted control: seen on any colour.
void Renderer::DrawRing() {
    if (!ring_.seen) return;
    constexpr float kGap = 6.0f, kLight = 5.0f, kDark = 2.5f;  // canvas units
    const Vec2 s = ring_.size;
    // Gives the control's outline grown by the same amount on each side, already in screen
    // coordinates.
    auto round = [&](float grow) {
        const Vec2 size{s.x + 2.0f * grow, s.y + 2.0f * grow};
        return Painter::Transform(ring_.m, path::RoundRect({0, 0}, size, std::min(size.x, size.y) * 0.25f + grow * 0.5f));
    };
    // The dark band reaches from 3.5 to 13.5 units outside the control and the light one, painted
    // over it, from 6 to 11. That leaves 2.5 units of dark on either side of the light.
    painter_.FillBand(round(kGap + kLight + kDark), round(kGap - kDark), kInk.WithAlpha(0.8f), true);
    painter_.FillBand(round(kGap + kLight), round(kGap), palette::kWhite, true);
}

void Renderer::DrawPaused(const Viewport& area) {
    // Painted over whatever the last Draw left, through the painter that Draw bound to the pixels,
    // so a Draw must have come first. If the text has no picture, the dimming still shows by
    // itself.
    painter_.FillRect(area.x, area.y, area.w, area.h, kInk.WithAlpha(0.55f));
    if (const TextSource::Entry* e = text_.Get("paused", static_cast<int>(area.h / 22.0f), true)) {
        const float cx = area.x + area.w * 0.5f, cy = area.y + area.h * 0.5f;
        painter_.Blit(&e->picture, cx - e->width * 0.5f, cy - e->height * 0.5f, cx + e->width * 0.5f, cy + e->height * 0.5f,
                      palette::kWhite.WithAlpha(0.9f), e->id);
    }
}

// ---- Walking the graph ----

void Renderer::DrawWorld(const SceneObject& o, const Affine& parent, float alpha) {
    // An inactive object takes its whole subtree with it, and none of it passes through PoseOf, so
    // it all counts as newly shown when it becomes active again.
    if (!o.ActiveSelf()) return;
    const Pose pose = PoseOf(o);
    // The ball in play gives a little on a good shot.
    const Vec2 squash = inTrail_ && o.shape == "ball" ? feel_.Squash(now_) : Vec2{1.0f, 1.0f};
    // Read from the right: scale first, then rotate, then move. The pose's offset is therefore in
    // the parent's units and isn't turned or scaled by the object itself, while pose scale and
    // squash multiply the object's own scale.
    const Affine local = Affine::Translate(o.localPosition + pose.offset) * Affine::Rotate(o.rotation + pose.rotation) *
                         Affine::Scale({o.localScale.x * pose.scale.x * squash.x, o.localScale.y * pose.scale.y * squash.y});
    const Affine m = parent * local;
    // Fading multiplies down the tree: a group at 0.5 holding a child whose pose is at 0.5 draws
    // that child at 0.25. The object's own colour alpha is applied to its own shape alone and
    // isn't handed to the children.
    alpha *= pose.alpha * o.groupAlpha.value_or(1.0f);
    // Saved and put back at the end so that siblings drawn later aren't taken for part of this
    // trail. The flag is set after this object's own squash was read, so it acts on what lies
    // below it.
    const bool wasInTrail = inTrail_;
    if (o.trail) {
        // Drawn before the object's shape and children so that the trail lies beneath the ball.
        DrawTrail(o, alpha);
        inTrail_ = true;
    }
    // An alpha of 0.003 is less than one step of an 8-bit channel (1/255 is about 0.0039), so the
    // shape would not be seen. The children are walked all the same, which keeps their poses
    // going.
    if (!o.shape.empty() && alpha > 0.003f) {
        const Vec2 size = o.image ? o.image->size : Vec2{1, 1};
        DrawShape({o, m, size, Alpha(o.color, alpha), pose, alpha, false});
    }
    for (const SceneObject* c : Ordered(o.Children())) DrawWorld(*c, m, alpha);
    inTrail_ = wasInTrail;
}

// Unlike DrawWorld, the matrix passed down doesn't place the objects. The canvas gives each
// rectangle in coordinates of the whole canvas, and m holds just the rotation, pose and fitting
// laid on top. An object with none of these passes its parent's matrix on unchanged.
void Renderer::DrawUi(const SceneObject& o, const Affine& parent, float alpha) {
    if (!o.ActiveSelf()) return;
    const Pose pose = PoseOf(o);
    const host::Camera& cam = host_->camera;
    const host::Rect rect = host_->canvas.RectOf(o, cam);
    const Vec2 pivot = host_->canvas.PivotPosition(o, cam);
    // Animated scale and rotation act about the object's pivot, on everything under it.
    Affine m = parent * Affine::Translate(pivot + pose.offset) * Affine::Rotate(o.rotation + pose.rotation) *
               Affine::Scale(pose.scale) * Affine::Translate(-pivot);
    if (HintsOf(o).fitWidth) {
        // Narrower than the bar, the canvas shows all of it smaller, hanging from the same top edge
        // and a unit clear of each side, as on a phone's canvas.
        constexpr float kMargin = 1.0f;
        // On a canvas 1000 units wide, a bar of 1200 gets k = (1000 - 2) / 1200, about 0.83. A bar
        // that already fits gives 1 or more and is left alone, and the floor of 1 on the width
        // prevents a division by zero. The children are drawn with the same m and shrink along
        // with it.
        const float k = std::min(1.0f, (host_->canvas.Size(cam).x - 2.0f * kMargin) / std::max(rect.Size().x, 1.0f));
        const Vec2 top{rect.Center().x, rect.max.y};
        if (k < 1.0f) m = m * Affine::Translate(top) * Affine::Scale({k, k}) * Affine::Translate(-top);
    }
    // Tested with the final m, so a pose that moves the element counts. The element's own pose was
    // already taken above, which leaves the ones below it to KeepPoses.
    if (OutOfScrollView(o, m, rect)) {
        for (const SceneObject* c : o.Children()) KeepPoses(*c);
        return;
    }
    alpha *= pose.alpha * o.groupAlpha.value_or(1.0f);
    // Keeps the final matrix, poses and fitting included, so that the ring drawn after the walk
    // sits on the control as it appears now.
    if (&o == highlight_) ring_ = {true, canvasToScreen_ * m * Affine::Translate(rect.Center()), rect.Size()};
    if (alpha > 0.003f && (!o.shape.empty() || o.text)) {
        // The matrix is moved to the rectangle's middle, so shapes and text are drawn in
        // coordinates running from -size / 2 to +size / 2, as in the world.
        const Ctx c{o, canvasToScreen_ * m * Affine::Translate(rect.Center()), rect.Size(), Alpha(o.color, alpha), pose, alpha, true};
        if (!o.shape.empty() && o.shape != "text") DrawShape(c);
        if (o.text) DrawText(c);
    }
    // A scrolling view shows its content only inside its own rectangle.
    const Painter::ClipRect outer = painter_.Clip();
    // The object's own shape is already drawn at this point, so this narrower clip is for the
    // children. The clip saved above is put back after them, or the siblings that follow would be
    // cut to this view as well.
    if (o.scroll) ClipToRect(o, m);
    if (IsScrollContent(o)) DrawScrolled(o, m, alpha);
    else
        for (const SceneObject* c : Ordered(o.Children())) DrawUi(*c, m, alpha);
    if (o.scroll) painter_.SetClip(outer.x, outer.y, outer.w, outer.h);
}

// A list element scrolled out of its view by more than its own size (what pokes out of it
// stays near it) draws nothing.
bool Renderer::OutOfScrollView(const SceneObject& o, const Affine& m, const host::Rect& rect) const {
    const SceneObject* content = o.Parent();
    const SceneObject* view = content ? content->Parent() : nullptr;
    // Applies to direct children of the content object that a scrolling view names. For anything
    // else the answer is false and it is drawn as usual, including what lies deeper in an element,
    // which goes or stays with that element.
    if (!view || !view->scroll || view->scroll->content != content) return false;
    const Affine toScreen = canvasToScreen_ * m;
    // The canvas has y up and the screen y down, so the rectangle's min corner isn't the smaller
    // one on the screen. The min and max below sort that out.
    const Vec2 a = toScreen.Apply(rect.min), b = toScreen.Apply(rect.max);
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const float mx = x1 - x0, my = y1 - y0;
    Painter::ClipRect clip = painter_.Clip();
    clip.x -= painter_.ShiftX();  // in the list's own pixels
    clip.y -= painter_.ShiftY();
    // The margin is the element's own size: with a view from 0 to 800 and an element 100 pixels
    // high, it is dropped once its bottom is above -100 or its top is below 900.
    return x1 + mx < static_cast<float>(clip.x) || x0 - mx > static_cast<float>(clip.x + clip.w) ||
           y1 + my < static_cast<float>(clip.y) || y0 - my > static_cast<float>(clip.y + clip.h);
}

// The poses of what is not drawn still follow the game: it shows as it would have when it comes
// back into view, not opening anew.
void Renderer::KeepPoses(const SceneObject& o) {
    if (!o.ActiveSelf()) return;
    // The pose itself is thrown away. The call is made for what it does besides: it marks the
    // object as shown and lets its animation be evaluated. Nothing is painted here, so the
    // children need no sorting.
    PoseOf(o);
    for (const SceneObject* c : o.Children()) KeepPoses(*c);
}

// ---- Helpers ----

int Renderer::Segments(const Ctx& c, float radius) const {
    // The count follows the size on the screen, so small circles stay cheap and big ones stay
    // round. A radius of 50 pixels gives 45 segments, 5 pixels are raised to the least of 10, and
    // 100 pixels are held at 72.
    const float px = radius * std::max(c.m.ScaleX(), c.m.ScaleY());
    return std::clamp(static_cast<int>(px * 0.9f), 10, 72);
}

void Renderer::Fill(const Ctx& c, const std::vector<Vec2>& local, Color color) {
    if (color.a <= 0.003f) return;
    painter_.Fill(c.m, local, Paint::Solid(color));
}

void Renderer::FillGradient(const Ctx& c, const std::vector<Vec2>& local, Color top, Color bottom, float yTop, float yBottom) {
    // The outline is given in the shape's own coordinates but the paint works in screen rows, so
    // the two heights are converted here. The gradient therefore always runs straight down the
    // screen, even on a turned shape.
    const float sTop = c.m.Apply({0, yTop}).y, sBottom = c.m.Apply({0, yBottom}).y;
    painter_.Fill(c.m, local, Paint::Vertical(top, bottom, sTop, sBottom));
}

void Renderer::Band(const Ctx& c, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color color, bool closed) {
    if (color.a <= 0.003f) return;
    // The outlines are transformed here because FillBand takes screen points. The callers in this
    // code build both outlines from the same kind of path with the same number of segments.
    painter_.FillBand(Painter::Transform(c.m, outer), Painter::Transform(c.m, inner), color, closed);
}

const TextLayout& Renderer::LayoutOf(const SceneObject& o, int px, const TextBox& box) {
    const host::Text& t = *o.text;
    const Vec2 boxPx = box.rect.Size() * canvasPpu_;
    // One layout is kept per object and made again when the text, its size or weight, the line
    // limit or the box changes. The box is compared with the one last laid out for, so a drift
    // from 300 to 300.4 pixels changes nothing, but it does once the total passes half a pixel. A
    // new entry has no text yet, and DrawText returns early for empty text, so the first call does
    // lay it out.
    CachedLayout& cached = layouts_[&o];
    if (cached.text != t.text || cached.px != px || cached.bold != t.bold || cached.maxLines != box.maxLines ||
        std::fabs(cached.box.x - boxPx.x) > 0.5f || std::fabs(cached.box.y - boxPx.y) > 0.5f) {
        cached = {t.text, px, t.bold, box.maxLines, boxPx,
                  LayOutText(t.text, t.bold, px, boxPx, box.maxLines,
                             [this](const std::string& s, int size, bool bold) { return text_.Measure(s, size, bold); })};
    }
    return cached.layout;
}

void Renderer::DrawText(const Ctx& c) {
    const host::Text& t = *c.o.text;
    if (t.text.empty()) return;
    const float scaleY = std::fabs(c.o.WorldScale().y);
    // The pixel size takes in the object's own scale but not the animated one, which is in c.m. A
    // control that pops or is pressed has its text picture stretched instead of laid out anew in
    // each frame. For example, size 40 at 0.5 pixels per unit and scale 1 asks for 20 pixels.
    const int px = static_cast<int>(std::lround(t.fontSize * canvasPpu_ * scaleY));
    const TextBox box = BoxOf(*host_, c.o);
    const TextLayout& layout = LayoutOf(c.o, px, box);
    // The box in the text's own frame (centred on its rectangle).
    const Vec2 origin = box.own.Center();
    const float left = box.rect.min.x - origin.x, right = box.rect.max.x - origin.x, middle = (left + right) * 0.5f;
    const float lineH = layout.lineHeight / canvasPpu_;
    // The size really used, turned back into canvas units, since the layout has its own pixelSize:
    // 20 pixels at 0.5 per unit is 40 again. It decides below whether the text gets a shadow and
    // how far that falls: 2 units at size 40, 3 at size 60.
    const float fontSize = static_cast<float>(layout.pixelSize) / std::max(canvasPpu_ * scaleY, 1e-3f);
    // Centres the block of lines on the rectangle's middle: three lines of 30 start at 45, and
    // each line steps down by 30. The step is in the loop's header, so a line without a picture is
    // skipped but still takes up its height.
    float top = lineH * static_cast<float>(layout.lines.size()) * 0.5f;
    for (size_t i = 0; i < layout.lines.size(); ++i, top -= lineH) {
        const TextSource::Entry* e = text_.Get(layout.lines[i], layout.pixelSize, t.bold);
        if (!e) continue;
        const float w = static_cast<float>(e->width) / canvasPpu_, h = static_cast<float>(e->height) / canvasPpu_;
        float x0 = middle - w * 0.5f;
        if (t.align == host::Text::Align::Left) x0 = left;
        else if (t.align == host::Text::Align::Right) x0 = right - w;
        const float y0 = top - lineH * 0.5f - h * 0.5f;
        auto quad = [&](Vec2 shift, Color tint) {
            // Two opposite corners are transformed and then sorted, so the picture is moved and
            // scaled but stays upright on the screen even if the object is turned.
            const Vec2 a = c.m.Apply({x0 + shift.x, y0 + h + shift.y}), b = c.m.Apply({x0 + w + shift.x, y0 + shift.y});
            painter_.Blit(&e->picture, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), tint, e->id);
        };
        // A soft drop shadow keeps text readable over the moving world.
        if (fontSize >= 18.0f) quad({0.0f, -std::max(2.0f, fontSize * 0.05f)}, kInk.WithAlpha(0.35f * c.color.a));
        quad({}, c.color);
    }
}

void Renderer::DrawTrail(const SceneObject& o, float alpha) {
    TrailPoints& tp = trails_[&o];
    const host::Trail& trail = *o.trail;
    // clears is compared with the value last seen here, so the points are dropped once for each
    // change noticed, even if the trail was emitting again before this frame.
    if (tp.clears != trail.clears) {
        tp.clears = trail.clears;
        tp.points.clear();
    }
    // The trail follows the drawn ball, lifted by its height.
    const SceneObject* head = &o;
    // Searches the subtree, starting with the object itself, for the first "ball" shape. If there
    // is none, the trail follows the object that carries it.
    std::vector<const SceneObject*> stack{&o};
    while (!stack.empty()) {
        const SceneObject* s = stack.back();
        stack.pop_back();
        if (s->shape == "ball") { head = s; break; }
        for (const SceneObject* ch : s->Children()) stack.push_back(ch);
    }
    // Adds a point when time has moved on, so frames drawn with the clock standing still don't
    // pile up points in one place. When emitting stops, the old points go on ageing and the tail
    // runs out by itself.
    if (trail.emitting && (tp.points.empty() || tp.points.back().first < now_))
        tp.points.push_back({now_, head->WorldPosition()});
    while (!tp.points.empty() && now_ - tp.points.front().first > trail.time) tp.points.pop_front();
    if (tp.points.size() < 2) return;

    const host::Camera& cam = host_->camera;
    const float ppu = cam.PixelsPerUnit();
    std::vector<Vec2> pts;
    std::vector<float> widths;
    std::vector<Color> colors;
    for (const auto& [time, p] : tp.points) {
        // Age runs from 0 at the newest end to 1 at the oldest, and both width and alpha fall with
        // it. With a trail of 0.5 seconds, a point 0.25 seconds old has age 0.5, hence 0.45 of the
        // trail's width and an alpha of 0.275 before fading.
        const float age = static_cast<float>((now_ - time) / trail.time);
        const Vec2 s = cam.WorldToScreen(p);
        // The camera's y counts up from the bottom of the game area, so it is taken from the
        // area's bottom edge to get a screen row.
        pts.push_back({area_.x + s.x, area_.y + area_.h - s.y});
        widths.push_back(trail.width * ppu * (1.0f - age) * 0.9f);
        colors.push_back(palette::kTrail.WithAlpha(0.55f * alpha * (1.0f - age)));
    }
    painter_.Strip(pts, widths, colors);
}

// ---- Shapes ----

void Renderer::DrawShape(const Ctx& c) {
    // An image whose picture is an item's draws the item, whatever shape it stands in for.
    if (c.o.image)
        if (const scene::Picture* picture = scene::PictureOf(c.o.image->sprite)) {
            const std::string& s = c.o.shape;
            // The length test comes first because size() is unsigned: for a shorter name, size() -
            // 7 would wrap to a huge position and compare would throw.
            const bool silhouette = s.size() > 7 && (s.compare(s.size() - 7, 7, "-stroke") == 0 || s == "picture-outline");
            return DrawPicture(c, *picture, silhouette);
        }
    // Some names are in both sets with different drawings, "ring" and "circle" among them. The
    // world's measures are in world units and the interface's in canvas units, so a shape can't
    // simply move from one to the other.
    if (c.ui) DrawUiShape(c);
    else DrawWorldShape(c);
}

void Renderer::Figure(const Ctx& c) {
    // A figure body draws nothing itself: its parts are its children.
    (void)c;
}

void Renderer::DrawWorldShape(const Ctx& c) {
    const std::string& s = c.o.shape;
    // Shapes are built around the object's middle, with h reaching the edges. Each fill covers the
    // ones before it, so shadows and dark undersides come first and highlights last.
    const Vec2 h = c.size * 0.5f;
    if (s == "figure") return Figure(c);
    if (s == "table") {
        Fill(c, path::RoundRect({0.1f, -0.16f}, c.size + Vec2{0.2f, 0.2f}, 0.12f), palette::kBlack.WithAlpha(0.28f * c.alpha));
        Fill(c, path::RoundRect({0, -h.y - 0.05f}, {c.size.x, 0.16f}, 0.04f), Darker(c.color, 0.45f));
        FillGradient(c, path::RoundRect({}, c.size, 0.05f), Lighter(c.color, 0.12f), Darker(c.color, 0.05f), h.y, -h.y);
        // The white edge as four strips (a ring-shaped fill would walk the whole table).
        const Color line = palette::kTableLine.WithAlpha(c.alpha);
        const float lw = 0.04f, in = 0.01f;
        // Each strip lies 0.01 inside the edge and is 0.04 wide. With h.y = 1 its middle is at
        // 0.97 and it covers 0.95 to 0.99.
        Fill(c, path::RoundRect({0, h.y - in - lw * 0.5f}, {c.size.x - 2 * in, lw}, 0), line);
        Fill(c, path::RoundRect({0, -h.y + in + lw * 0.5f}, {c.size.x - 2 * in, lw}, 0), line);
        Fill(c, path::RoundRect({h.x - in - lw * 0.5f, 0}, {lw, c.size.y - 2 * in}, 0), line);
        Fill(c, path::RoundRect({-h.x + in + lw * 0.5f, 0}, {lw, c.size.y - 2 * in}, 0), line);
        Fill(c, path::RoundRect({}, {0.025f, c.size.y - 0.1f}, 0), Alpha(line, 0.8f));
        return;
    }
    if (s == "net") {
        Fill(c, path::RoundRect({0.03f, -0.09f}, {c.size.x, c.size.y * 1.2f}, 0.02f), palette::kBlack.WithAlpha(0.25f * c.alpha));
        Fill(c, path::RoundRect({}, c.size, 0.02f), Alpha(c.color, 0.55f));
        for (float x = -h.x + 0.08f; x < h.x; x += 0.1f)
            Fill(c, path::RoundRect({x, 0}, {0.012f, c.size.y}, 0), palette::kNetMesh.WithAlpha(0.35f * c.alpha));
        Fill(c, path::RoundRect({0, h.y * 0.55f}, {c.size.x, c.size.y * 0.4f}, 0.01f), Lighter(c.color, 0.5f));
        for (float side : {-1.0f, 1.0f})
            Fill(c, path::RoundRect({side * h.x, 0}, {0.1f, 0.16f}, 0.03f), palette::kDarkCloth.WithAlpha(c.alpha));
        return;
    }
    if (s == "flash") {
        // Nothing shows at rest: the pose's glow alone brings the flash up and lets it fade.
        if (c.pose.glow > 0.0f) Fill(c, path::RoundRect({}, c.size - Vec2{0.1f, 0.1f}, 0.03f), palette::kWhite.WithAlpha(c.pose.glow * c.alpha));
        return;
    }
    if (s == "around-the-net") {
        if (c.pose.glow <= 0.0f) return;
        const Color gold = c.color.WithAlpha(c.pose.glow * c.alpha);
        Band(c, path::RoundRect({}, c.size + Vec2{0.5f, -0.3f}, 0.2f), path::RoundRect({}, c.size + Vec2{0.36f, -0.44f}, 0.14f), gold);
        Fill(c, path::RoundRect({}, c.size + Vec2{0.36f, -0.44f}, 0.14f), gold.WithAlpha(gold.a * 0.25f));
        return;
    }
    if (s == "capsule" || s == "capsule-stroke") {
        const float r = std::min(h.x, h.y);
        // The capsule stands upright. When the object is no taller than it is wide both ends fall
        // on the same point, and the 1e-4 keeps them apart so that the axis has a direction.
        Fill(c, path::Capsule({0, -h.y + r}, {0, h.y - r + 1e-4f}, r, Segments(c, r) / 2 + 2), c.color);
        return;
    }
    if (s == "roundrect" || s == "roundrect-stroke") {
        Fill(c, path::RoundRect({}, c.size, std::min(c.size.x, c.size.y) * 0.35f, 6), c.color);
        return;
    }
    if (s == "circle" || s == "circle-stroke" || s == "dot") {
        Fill(c, path::Ellipse({}, h, Segments(c, std::max(h.x, h.y))), c.color);
        if (s == "circle" && HintsOf(c.o).cheekLight)
            Fill(c, path::Ellipse({-h.x * 0.3f, h.y * 0.35f}, h * 0.28f, 12), palette::kWhite.WithAlpha(0.18f * c.alpha));
        return;
    }
    if (s == "racket" || s == "racket-stroke") {
        const bool stroke = s == "racket-stroke";
        const float r = h.x;
        const float grip = stroke ? r * 0.34f : r * 0.26f;
        Fill(c, path::Capsule({0, -r * 0.7f}, {0, -r * 1.75f}, grip, 8), stroke ? c.color : palette::kGrip.WithAlpha(c.alpha));
        Fill(c, path::Ellipse({}, {r, r * 1.05f}, Segments(c, r)), c.color);
        if (!stroke) Fill(c, path::Ellipse({-r * 0.25f, r * 0.3f}, {r * 0.45f, r * 0.4f}, 14), palette::kWhite.WithAlpha(0.15f * c.alpha));
        return;
    }
    if (s == "ball") {
        Fill(c, path::Ellipse({}, h, Segments(c, h.x)), c.color);
        Fill(c, path::Ellipse({h.x * 0.15f, -h.y * 0.2f}, h * 0.75f, 16), Alpha(Darker(c.color, 0.12f), 0.6f));
        Fill(c, path::Ellipse({-h.x * 0.3f, h.y * 0.32f}, h * 0.32f, 12), palette::kWhite.WithAlpha(0.9f * c.alpha));
        return;
    }
    if (s == "ring") {
        // Glowing (a ring that marks a moment), it is brighter, fuller and drawn thicker.
        const float g = std::clamp(c.pose.glow, 0.0f, 1.0f);
        const int n = Segments(c, h.x);
        const float width = 0.05f * (1.0f + 1.2f * g);
        // The outline is scaled later by the object's world scale, so the line width is divided by
        // it first. At scale 2 a width of 0.05 becomes 0.025 here and 0.05 again when drawn. The
        // floor of 0.05 prevents a division by zero on an object scaled to nothing.
        const Vec2 lw{width / std::max(std::fabs(c.o.WorldScale().x), 0.05f), width / std::max(std::fabs(c.o.WorldScale().y), 0.05f)};
        const Color edge = g > 0.0f ? Mix(c.color, palette::kWhite.WithAlpha(c.alpha), 0.6f * g) : c.color;
        Fill(c, path::Ellipse({}, h, n), Alpha(Mix(c.color, edge, g), 0.25f + 0.2f * g));
        Band(c, path::Ellipse({}, h, n), path::Ellipse({}, h - lw, n), edge);
        return;
    }
    if (s == "eyes") {
        const float p = c.pose.progress;
        // A negative progress means no blink is running. During one, the eyes go from fully open
        // at 0 to a tenth at 0.5 and back to open at 1, so the ellipse never becomes flat.
        const float open = p >= 0.0f ? std::fabs(std::cos(p * kPi)) * 0.9f + 0.1f : 1.0f;
        for (float x : {-0.11f, 0.03f})
            Fill(c, path::Ellipse({x - 0.02f, 0}, {0.032f, 0.042f * open}, 10), palette::kEyes.WithAlpha(c.alpha));
        return;
    }
    if (s == "robot") {
        const int pose = c.o.animator ? c.o.animator->state : 0;
        const Color metal = c.color, dark = Darker(c.color, 0.45f);
        Fill(c, path::Ellipse({0, -h.y * 0.95f}, {h.x * 0.7f, h.y * 0.18f}, 24), palette::kBlack.WithAlpha(0.25f * c.alpha));
        for (float side : {-1.0f, 1.0f}) {
            // One arm is up and the other down: animator state 0, or no animator, raises the one
            // on the -x side, and any other state raises the one on the +x side.
            const bool up = (side < 0) == (pose == 0);
            const Vec2 shoulder{side * h.x * 0.62f, h.y * 0.05f};
            const Vec2 hand = shoulder + Vec2{side * h.x * 0.25f, up ? h.y * 0.45f : -h.y * 0.35f};
            Fill(c, path::Capsule(shoulder, hand, h.x * 0.12f, 8), dark);
            Fill(c, path::Ellipse(hand, {h.x * 0.14f, h.x * 0.14f}, 12), palette::kGold.WithAlpha(c.alpha));
        }
        Fill(c, path::RoundRect({0, -h.y * 0.15f}, {c.size.x * 0.72f, c.size.y * 0.5f}, 0.08f), metal);
        Fill(c, path::RoundRect({0, -h.y * 0.2f}, {c.size.x * 0.3f, c.size.y * 0.16f}, 0.03f), palette::kAlarm.WithAlpha(c.alpha));
        Fill(c, path::RoundRect({0, h.y * 0.5f}, {c.size.x * 0.56f, c.size.y * 0.36f}, 0.08f), Lighter(metal, 0.15f));
        Fill(c, path::RoundRect({0, h.y * 0.5f}, {c.size.x * 0.42f, c.size.y * 0.14f}, 0.05f), palette::kVisor.WithAlpha(c.alpha));
        // The eyes narrow for the first 0.12 seconds of each 3 seconds of game time. It depends on
        // the clock alone, so robots in view together blink together.
        const float blink = std::fmod(static_cast<float>(now_), 3.0f) < 0.12f ? 0.2f : 1.0f;
        for (float x : {-0.09f, 0.09f})
            Fill(c, path::Ellipse({x * c.size.x / 0.8f, h.y * 0.5f}, {0.04f, 0.04f * blink}, 10), palette::kDiamond.WithAlpha(c.alpha));
        Fill(c, path::RoundRect({0, h.y * 0.78f}, {0.025f, 0.12f}, 0), dark);
        Fill(c, path::Ellipse({0, h.y * 0.88f}, {0.045f, 0.045f}, 10), palette::kAlarm.WithAlpha(c.alpha));
        return;
    }
    if (s == "arrow") {
        // Base at the figure, pointing along +y, as long as the swipe.
        const Vec2 ws = c.o.WorldScale();
        const float length = c.size.y, width = c.size.x * 0.5f;
        // The head is 0.5 world units long whatever the stretch, but at most 45% of the arrow, so
        // that a short swipe keeps some shaft. With length 1, a y scale of 2 gives 0.25, and a
        // scale of 0.5 would give 1 and is held at 0.45.
        const float head = std::min(0.5f / std::max(std::fabs(ws.y), 0.01f), length * 0.45f);
        const Color tip = c.color.WithAlpha(std::min(1.0f, c.color.a * 2.2f));
        FillGradient(c, {{-width * 0.2f, 0}, {width * 0.2f, 0}, {width * 0.45f, length - head}, {-width * 0.45f, length - head}},
                     tip, tip.WithAlpha(0.0f), length - head, 0);
        Fill(c, {{-width, length - head}, {width, length - head}, {0, length}}, tip);
        return;
    }
    if (s == "marker") {
        const float p = c.pose.progress;
        if (p < 0.0f) return;
        // The ring grows from 0.35 of the object's half width to all of it while its alpha falls
        // to nothing: halfway through, it is at 0.675.
        const float r = h.x * (0.35f + 0.65f * p);
        const int n = Segments(c, r);
        Band(c, path::Ellipse({}, {r, r * 0.7f}, n), path::Ellipse({}, {r - 0.05f, r * 0.7f - 0.04f}, n), Alpha(c.color, 1.6f * (1.0f - p)));
        Fill(c, path::Ellipse({}, {0.06f, 0.045f}, 10), Alpha(c.color, 2.0f * (1.0f - p)));
        return;
    }
    if (s == "safety-net") {
        const Color rope = c.color;
        Fill(c, path::RoundRect({}, c.size, 0.05f), Alpha(rope, 0.15f + c.pose.glow));
        // Each step lays two strips slanting opposite ways over the same 0.25 of width, which
        // makes one cross of the mesh. The 1e-3 allows for rounding in the repeated sum, so that a
        // step meant to land on the edge isn't lost.
        for (float x = -h.x; x <= h.x + 1e-3f; x += 0.25f) {
            Fill(c, {{x - 0.012f, -h.y}, {x + 0.012f, -h.y}, {x + 0.25f + 0.012f, h.y}, {x + 0.25f - 0.012f, h.y}}, Alpha(rope, 0.5f));
            Fill(c, {{x + 0.25f - 0.012f, -h.y}, {x + 0.25f + 0.012f, -h.y}, {x + 0.012f, h.y}, {x - 0.012f, h.y}}, Alpha(rope, 0.5f));
        }
        Fill(c, path::RoundRect({0, h.y}, {c.size.x, 0.05f}, 0), rope);
        for (float side : {-1.0f, 1.0f}) Fill(c, path::Ellipse({side * h.x, h.y}, {0.1f, 0.1f}, 12), palette::kGold.WithAlpha(c.alpha));
        return;
    }
    if (s == "particles" || s == "fire") {
        const float p = c.pose.progress;
        if (p < 0.0f) return;
        const bool fire = s == "fire";
        const int count = fire ? 9 : 12;
        for (int k = 0; k < count; ++k) {
            // Each particle gets its own slice of the circle and a fixed random place in it: with
            // 12 of them, one in each 30 degrees, so they spread evenly without looking regular.
            // The offsets 50 and 90 give distance and size their own numbers, and they can't meet
            // while count stays below 40.
            const float a = (static_cast<float>(k) + Hash(&c.o, k)) * 2.0f * kPi / static_cast<float>(count);
            const float d = h.x * (0.3f + 0.9f * p) * (0.6f + 0.6f * Hash(&c.o, k + 50));
            const float r = h.x * 0.16f * (1.0f - p) * (0.6f + 0.8f * Hash(&c.o, k + 90));
            const Color col = fire ? Mix(palette::kGold, palette::kFlameHot, p) : c.color;
            // Particles other than fire also sink with the square of progress, as if falling. All
            // of them shrink and fade to nothing as progress reaches 1.
            Fill(c, path::Ellipse({std::cos(a) * d, std::sin(a) * d - (fire ? 0.0f : 0.4f * h.y * p * p)}, {r, r}, 8),
                 col.WithAlpha(c.alpha * (1.0f - p)));
        }
        return;
    }
    if (s == "crown" || s.rfind("icon", 0) == 0) return Icon(c, s);
    // insert reports true the first time a name is seen, so a missing picture is printed once in a
    // debug build and not in each frame. Nothing is drawn for the shape, but DrawWorld still goes
    // on to its children.
    if (unknownShapes_.insert(s).second) {
#ifndef NDEBUG
        std::fprintf(stderr, "draw: no picture for world shape '%s' (object %s)\n", s.c_str(), c.o.name.c_str());
#endif
    }
}

void Renderer::Icon(const Ctx& c, const std::string& shape) {
    const std::string kind = Lower(shape);
    const Vec2 h = c.size * 0.5f;
    const float r = std::min(h.x, h.y);
    const Color col = c.color;
    // Names are matched by the words in them, without regard to case, and the first test that fits
    // wins. A name with both "coin" and "level" in it draws a coin, so the order of the tests
    // matters when one is added.
    auto has = [&](const char* w) { return kind.find(w) != std::string::npos; };
    if (kind == "crown") {
        const std::vector<Vec2> base{{-h.x, -h.y}, {h.x, -h.y}, {h.x, -h.y + c.size.y * 0.3f}, {-h.x, -h.y + c.size.y * 0.3f}};
        Fill(c, base, Darker(col, 0.1f));
        const float top = h.y * 0.75f, mid = -h.y + c.size.y * 0.3f;
        Fill(c, {{-h.x, mid}, {-h.x * 0.15f, mid}, {-h.x * 0.95f, top}}, col);
        Fill(c, {{h.x * 0.15f, mid}, {h.x, mid}, {h.x * 0.95f, top}}, col);
        Fill(c, {{-h.x * 0.55f, mid}, {h.x * 0.55f, mid}, {0, h.y}}, col);
        for (Vec2 p : {Vec2{-h.x * 0.95f, top}, Vec2{0, h.y}, Vec2{h.x * 0.95f, top}})
            Fill(c, path::Ellipse(p, {r * 0.16f, r * 0.16f}, 10), Lighter(col, 0.35f));
        Fill(c, path::RoundRect({0, -h.y + c.size.y * 0.15f}, {c.size.x * 0.9f, c.size.y * 0.06f}, 0), Lighter(col, 0.3f));
        return;
    }
    if (has("special") || has("diamond") || has("gem")) {
        const Vec2 a{-r, r * 0.25f}, b{-r * 0.5f, r * 0.8f}, cc{r * 0.5f, r * 0.8f}, d{r, r * 0.25f}, tip{0, -r};
        Fill(c, {a, b, cc, d}, Lighter(col, 0.3f));
        Fill(c, {a, d, tip}, col);
        Fill(c, {{-r * 0.35f, r * 0.25f}, {r * 0.35f, r * 0.25f}, tip}, Lighter(col, 0.15f));
        Fill(c, {{-r * 0.5f, r * 0.8f}, {-r * 0.15f, r * 0.8f}, {-r * 0.35f, r * 0.25f}}, palette::kWhite.WithAlpha(0.45f * c.alpha));
        return;
    }
    if (has("coin") || has("currency")) {
        const int n = Segments(c, r);
        // The darker disc sits slightly lower, so a thin edge of it shows beneath the face and
        // gives the coin its thickness.
        Fill(c, path::Ellipse({0, -r * 0.08f}, {r, r}, n), Darker(col, 0.3f));
        Fill(c, path::Ellipse({}, {r, r}, n), col);
        Band(c, path::Ellipse({}, {r * 0.72f, r * 0.72f}, n), path::Ellipse({}, {r * 0.6f, r * 0.6f}, n), Darker(col, 0.18f));
        Fill(c, path::RoundRect({0, 0}, {r * 0.18f, r * 0.7f}, r * 0.05f), Darker(col, 0.18f));
        Fill(c, path::Ellipse({-r * 0.4f, r * 0.4f}, {r * 0.18f, r * 0.18f}, 10), palette::kWhite.WithAlpha(0.5f * c.alpha));
        return;
    }
    if (has("xp") || has("experience") || has("star") || has("level")) {
        Fill(c, path::Ellipse({}, {r, r}, Segments(c, r)), Darker(col, 0.25f));
        Fill(c, Star({0, -r * 0.04f}, r * 0.78f, r * 0.34f, 5), Lighter(col, 0.55f));
        return;
    }
    if (has("life") || has("lives") || has("heart")) {
        const bool lost = has("lost");
        const Color red = col;
        Fill(c, path::Ellipse({-r * 0.45f, r * 0.25f}, {r * 0.52f, r * 0.52f}, 16), red);
        Fill(c, path::Ellipse({r * 0.45f, r * 0.25f}, {r * 0.52f, r * 0.52f}, 16), red);
        Fill(c, {{-r * 0.95f, r * 0.12f}, {r * 0.95f, r * 0.12f}, {0, -r * 0.95f}}, red);
        Fill(c, path::Ellipse({-r * 0.5f, r * 0.42f}, {r * 0.16f, r * 0.12f}, 10), palette::kWhite.WithAlpha(0.45f * c.alpha));
        if (lost) {
            // The crack is three joined pieces painted in the panel colour, not a real gap, so it
            // looks cut through when the heart lies on a background of that colour.
            const Color crack = palette::kPanel.WithAlpha(c.alpha);
            Fill(c, {{-r * 0.05f, r * 0.7f}, {r * 0.08f, r * 0.7f}, {-r * 0.12f, r * 0.05f}, {-r * 0.25f, r * 0.05f}}, crack);
            Fill(c, {{-r * 0.25f, r * 0.05f}, {-r * 0.12f, r * 0.05f}, {r * 0.12f, -r * 0.3f}, {0.0f, -r * 0.3f}}, crack);
            Fill(c, {{0.0f, -r * 0.3f}, {r * 0.12f, -r * 0.3f}, {r * 0.02f, -r * 0.9f}, {-r * 0.08f, -r * 0.85f}}, crack);
        }
        return;
    }
    // Anything else: a simple badge in its colour.
    Fill(c, path::Ellipse({}, {r, r}, Segments(c, r)), col);
}

void Renderer::DrawUiShape(const Ctx& c) {
    const std::string& s = c.o.shape;
    const Vec2 h = c.size * 0.5f;
    const host::Image* img = c.o.image ? &*c.o.image : nullptr;
    // An image without a fill mode counts as full, and an amount outside 0 to 1 is brought back
    // into it, so the arcs and bars below never run past their ends.
    const float fill = img && img->fill != host::Image::Fill::None ? std::clamp(img->fillAmount, 0.0f, 1.0f) : 1.0f;

    if (s == "veil" || s == "fade") {
        // Screen-wide, so a plain rectangle fill (the clip keeps it to the game area).
        const Color col = s == "veil" ? c.color : c.color.WithAlpha(c.pose.glow * c.alpha);
        if (col.a <= 0.003f) return;
        const Vec2 a = c.m.Apply(c.size * -0.5f), b = c.m.Apply(c.size * 0.5f);
        // Rounds outwards so that no partly covered pixel is left at the edges: 10.4 to 20.2
        // becomes 10 to 21.
        const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))), y0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
        painter_.FillRect(x0, y0, static_cast<int>(std::ceil(std::max(a.x, b.x))) - x0, static_cast<int>(std::ceil(std::max(a.y, b.y))) - y0, col);
        return;
    }
    if (s == "crown" || s.rfind("icon", 0) == 0) return Icon(c, s);
    if (s == "eyes") {
        // A portrait's eyes, one at each end of the object, shut halfway through a blink.
        const float p = c.pose.progress;
        const float open = p >= 0.0f ? std::fabs(std::cos(p * kPi)) * 0.9f + 0.1f : 1.0f;
        for (float x : {-1.0f, 1.0f})
            Fill(c, path::Ellipse({x * (h.x - h.y), 0}, {h.y, h.y * open}, 12), Color::Rgb(0x1b1b2f, c.alpha));
        return;
    }
    if (s == "circle" || s == "ring") {
        const float r = std::min(h.x, h.y);
        const int n = Segments(c, r);
        if (img && img->fill == host::Image::Fill::Radial360) {
            // A pie (circle) or an arc (ring) from the top, clockwise.
            const auto outer = path::Arc({}, {r, r}, 90.0f, 90.0f - 360.0f * fill, n);
            // The angles count down from 90 degrees: a fill of 0.25 goes from 90 to 0, from the
            // top to the right. The band is left open, or its two ends would be joined across the
            // missing part.
            if (s == "ring") Band(c, outer, path::Arc({}, {r * 0.78f, r * 0.78f}, 90.0f, 90.0f - 360.0f * fill, n), c.color, false);
            else if (fill > 0.0f) {
                std::vector<Vec2> pie = outer;
                // The centre is added as the last corner, which turns the arc into a slice instead
                // of a segment cut off by a straight line.
                pie.push_back({});
                Fill(c, pie, c.color);
            }
            return;
        }
        if (s == "ring") Band(c, path::Ellipse({}, {r, r}, n), path::Ellipse({}, {r * 0.8f, r * 0.8f}, n), c.color);
        else Fill(c, path::Ellipse({}, {r, r}, n), c.color);
        return;
    }
    if (s == "capsule") {
        const float r = std::min(h.x, h.y);
        // A rounded rectangle with half the shorter side as its radius, so it works lying down as
        // well as upright, unlike the world's capsule.
        Fill(c, path::RoundRect({}, c.size, r, 8), c.color);
        return;
    }
    if (s == "button") {
        // A button 60 units high gets a radius of 19.2, while one of 100 would get 32 and is held
        // at 28.
        const float radius = std::min(c.size.y * 0.32f, 28.0f);
        const bool pressed = &c.o == pressed_;
        // A pressed button shows less of its dark side below the face. Together with the smaller
        // scale from PoseOf, this makes it look pushed in.
        const float lip = pressed ? 3.0f : 8.0f;
        Fill(c, path::RoundRect({0, -lip - 3.0f}, c.size + Vec2{4, 4}, radius + 2), kInk.WithAlpha(0.3f * c.alpha));
        Fill(c, path::RoundRect({0, -lip}, c.size, radius), Darker(c.color, 0.35f));
        FillGradient(c, path::RoundRect({}, c.size, radius), Lighter(c.color, 0.18f), c.color, h.y, -h.y);
        Fill(c, path::RoundRect({0, h.y * 0.45f}, {c.size.x - radius * 1.4f, c.size.y * 0.16f}, c.size.y * 0.08f),
             palette::kWhite.WithAlpha(0.16f * c.alpha));
        return;
    }
    // Asked after the names above and before the general panel. When it returns true the shape is
    // finished, and when it returns false the code below draws a bar or a panel.
    if (DrawPanelKind(c)) return;
    // Panels, bars and anything rectangular (other screens' shapes land here too).
    const float radius = std::min({c.size.x * 0.5f, c.size.y * 0.5f, 24.0f});
    if (img && (img->fill == host::Image::Fill::Horizontal || img->fill == host::Image::Fill::Vertical)) {
        // A bar: the filled part from the left (or the bottom).
        const bool horizontal = img->fill == host::Image::Fill::Horizontal;
        const Vec2 size = horizontal ? Vec2{c.size.x * fill, c.size.y} : Vec2{c.size.x, c.size.y * fill};
        const Vec2 center = horizontal ? Vec2{-h.x + size.x * 0.5f, 0} : Vec2{0, -h.y + size.y * 0.5f};
        // For a bar 200 wide at 0.3, the size is 60 and the middle -70, so it covers -100 to -40.
        // The gradient spans the whole height and not the filled part, so the shading stays in
        // place as an upright bar fills.
        if (fill > 0.0f) FillGradient(c, path::RoundRect(center, size, radius), Lighter(c.color, 0.2f), c.color, h.y, -h.y);
        return;
    }
    if (s != "roundrect" && s != "panel" && unknownShapes_.insert(s).second) {
#ifndef NDEBUG
        std::fprintf(stderr, "draw: ui shape '%s' (object %s) drawn as a panel\n", s.c_str(), c.o.name.c_str());
#endif
    }
    const bool big = c.size.x > 200.0f && c.size.y > 200.0f;
    // Four units larger on each side and 8 lower, so the shadow shows 12 units below the panel and
    // is hidden behind its top edge.
    if (big) Fill(c, path::RoundRect({0, -8.0f}, c.size + Vec2{8, 8}, radius + 4), kInk.WithAlpha(0.35f * c.alpha));
    const Color face = c.pose.glow > 0.0f ? Lighter(c.color, 0.25f * c.pose.glow) : c.color;
    // A panel under a scrolling list is one colour: the list is then copied as it scrolls.
    if (HoldsList(c.o)) Fill(c, path::RoundRect({}, c.size, radius), face);
    else FillGradient(c, path::RoundRect({}, c.size, radius), Lighter(face, 0.06f), face, h.y, -h.y);
    const float line = big ? 3.0f : 2.0f;
    // The inner outline loses the line's width on both sides and its corner radius shrinks by the
    // same amount, which keeps the border equally thick round the corners.
    Band(c, path::RoundRect({}, c.size, radius), path::RoundRect({}, c.size - Vec2{line * 2, line * 2}, radius - line),
         palette::kWhite.WithAlpha((0.12f + 0.35f * c.pose.glow) * c.alpha));
}

}  // namespace desktop
