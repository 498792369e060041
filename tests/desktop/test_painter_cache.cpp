// The painter's frame cache must never show a different picture from drawing everything anew:
// frames with things moving, settling, appearing, a veil drawn between frames and a new target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/Painter.h"

namespace {

using desktop::Painter;
using desktop::Paint;
using host::Color;
using host::Vec2;

constexpr int kW = 180, kH = 320;

// The pixels that differ from what the window was last given and lie outside the changes the
// painter names: what a window taking only those would show wrong.
int UnnamedChanges(const Painter& p, const std::vector<uint32_t>& shown, const std::vector<uint32_t>& now) {
    const Painter::Changes& c = p.Changed();
    if (c.whole) return 0;
    int missed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (shown[y * kW + x] == now[y * kW + x]) continue;
            const bool named = std::any_of(c.rects.begin(), c.rects.end(),
                                           [&](const Painter::ClipRect& r) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; });
            if (!named) ++missed;
        }
    return missed;
}

struct Played {
    long long lastFrame = 0;  // pixels the last frame touched
    int inPart = 0;           // frames whose changes named only part of the frame
};

// Plays `frames` frames of a scene through the frame cache, each checked against drawing it
// all anew, and the changes it names against what changed since the last frame shown.
template <class Scene>
Played PlayMatchingFresh(Painter& painter, int frames, Scene scene) {
    std::vector<uint32_t> cached(kW * kH), fresh(kW * kH), shown(kW * kH);
    Painter reference;
    Played played;
    for (int t = 0; t < frames; ++t) {
        painter.Bind(cached.data(), kW, kH, kW);
        painter.ResetStats();
        painter.BeginFrame();
        scene(painter, t);
        painter.EndFrame();
        played.lastFrame = painter.PixelsTouched();
        reference.Bind(fresh.data(), kW, kH, kW);
        scene(reference, t);
        EXPECT_EQ(cached, fresh) << "frame " << t;
        if (cached != fresh) break;
        EXPECT_EQ(UnnamedChanges(painter, shown, cached), 0) << "frame " << t;
        if (!painter.Changed().whole) ++played.inPart;
        shown = cached;
        painter.TakeChanged();
    }
    return played;
}

// One frame of a small scene; `t` moves the ball until it settles, and a badge comes and goes.
void Scene(Painter& p, int t) {
    p.FillRowsVertical(0, 0, kW, kH, Color::Rgb(0x1d5c7a), Color::Rgb(0x2a7fa0), Color::Rgb(0x123f55));
    p.Fill({desktop::path::RoundRect({90, 160}, {120, 200}, 10)}, Paint::Vertical(Color::Rgb(0x2e8b57), Color::Rgb(0x1f6b40), 60, 260));
    const float x = 40.0f + 3.0f * static_cast<float>(std::min(t, 25));
    p.FillConvex(desktop::path::Ellipse({x, 150.5f}, {9.3f, 9.3f}, 20), Color::Rgb(0xffffff, t % 2 ? 1.0f : 0.8f));
    p.Fill({desktop::path::RoundRect({90, 100}, {100, 30}, 6)}, Paint::Solid(Color::Rgb(0x0b1d2a, 0.5f)));  // over the ball's path
    p.FillRect(10, 290, 60, 20, Color::Rgb(0xffd23f));
    if (t / 10 % 2) p.FillConvex(desktop::path::Ellipse({150, 40}, {12, 12}, 16), Color::Rgb(0xe63946, 0.7f));
    p.FillBand(desktop::path::Ellipse({90, 250}, {30, 20}, 24), desktop::path::Ellipse({90, 250}, {26, 16}, 24), Color::Rgb(0xffffff, 0.6f), true);
}

TEST(PainterCache, EveryFrameMatchesDrawingItAllAnew) {
    std::vector<uint32_t> cachedA(kW * kH), cachedB(kW * kH), fresh(kW * kH), shown(kW * kH);
    Painter cached, reference;
    uint32_t* target = cachedA.data();
    for (int t = 0; t < 90; ++t) {
        if (t == 60) target = cachedB.data();  // another frame buffer, holding something else
        cached.Bind(target, kW, kH, kW);
        cached.BeginFrame();
        Scene(cached, t);
        cached.EndFrame();
        reference.Bind(fresh.data(), kW, kH, kW);
        Scene(reference, t);
        ASSERT_EQ(std::vector<uint32_t>(target, target + kW * kH), fresh) << "frame " << t;
        if (t == 45) cached.FillRect(0, 0, kW, kH, Color::Rgb(0x0b1d2a, 0.55f));  // a veil between frames
        // The window takes the frame (and the veil) by the changes named.
        const std::vector<uint32_t> now(target, target + kW * kH);
        ASSERT_EQ(UnnamedChanges(cached, shown, now), 0) << "frame " << t;
        shown = now;
        cached.TakeChanged();
    }
    // It did start frames from what it kept (its picture, or last frame where little changed),
    // and made few pictures.
    EXPECT_GT(cached.CacheHits() + cached.ChangedRedraws(), 40);
    EXPECT_LT(cached.CacheBuilds(), 15);
}

// The whole scene pans over a still backdrop for a while, then rests under a veil over
// everything that fades in, then stays.
void PanningScene(Painter& p, int t) {
    p.FillRowsVertical(0, 0, kW, kH, Color::Rgb(0x1d5c7a), Color::Rgb(0x2a7fa0), Color::Rgb(0x123f55));
    const float dx = 2.5f * static_cast<float>(std::min(t, 20));
    p.Fill({desktop::path::RoundRect({60 + dx, 160}, {80, 200}, 10)}, Paint::Solid(Color::Rgb(0x2e8b57, 0.9f)));
    p.FillConvex({{10 + dx, 0}, {14 + dx, 0}, {20 + dx, float(kH)}, {16 + dx, float(kH)}}, Color::Rgb(0xffffff, 0.16f));
    if (t >= 30) p.FillRect(0, 0, kW, kH, Color::Rgb(0x0b1d2a, 0.1f * static_cast<float>(std::min(t - 29, 5))));
}

TEST(PainterCache, ABackdropAloneAndAVeilOverEverythingMatchDrawingAnew) {
    Painter painter;
    const Played played = PlayMatchingFresh(painter, 50, PanningScene);
    // The panning frames started from the backdrop, and the scene at rest from its picture.
    EXPECT_GT(painter.CacheHits() + painter.ChangedRedraws(), 25);
    EXPECT_GT(played.inPart, 25);
}

// A figure breathes behind an opaque panel with a shadow, another beside it; one stands half
// under the panel's rounded corner, and a badge over the panel blinks.
void PanelScene(Painter& p, int t) {
    p.FillRowsVertical(0, 0, kW, kH, Color::Rgb(0x1d5c7a), Color::Rgb(0x2a7fa0), Color::Rgb(0x123f55));
    const float breath = 0.4f * static_cast<float>(t % 7);
    p.FillConvex(desktop::path::Ellipse({90, 150}, {20 + breath, 30 + breath}, 24), Color::Rgb(0xf4a261));  // wholly under
    p.FillConvex(desktop::path::Ellipse({36, 45}, {6, 6}, 16), Color::Rgb(0xe76f51, 0.8f));              // by the corner
    p.FillConvex(desktop::path::Ellipse({170, 150}, {8, 8 + breath}, 16), Color::Rgb(0xffffff));          // beside it
    p.Fill({desktop::path::RoundRect({90, 160}, {130, 250}, 24)}, Paint::Solid(Color::Rgb(0x0b1d2a, 0.35f)));  // the shadow
    p.Fill({desktop::path::RoundRect({90, 155}, {120, 240}, 24)},
           Paint::Vertical(Color::Rgb(0x264653), Color::Rgb(0x1b3440), 35, 275));  // the face
    p.FillRect(40, 200, 100, 30, Color::Rgb(0x2a9d8f));
    if (t / 5 % 2) p.FillConvex(desktop::path::Ellipse({120, 90}, {10, 10}, 16), Color::Rgb(0xe9c46a, 0.9f));
    p.Fill({desktop::path::RoundRect({90, 100}, {80, 20}, 6)}, Paint::Solid(Color::Rgb(0xffffff, 0.3f)));
}

TEST(PainterCache, DrawsUnderAnOpaquePanelLeaveThePanelStill) {
    Painter painter;
    const Played played = PlayMatchingFresh(painter, 60, PanelScene);
    // The figure under the panel moves every frame, yet the panel stays in the picture: a frame
    // draws the figure beside it, the badge and what lies over that, not the panel (half the frame).
    EXPECT_GT(painter.CacheHits() + painter.ChangedRedraws(), 30);
    EXPECT_LT(played.lastFrame, kW * kH / 4);
    EXPECT_GT(played.inPart, 30);
}

// A countdown's text changes every 40 frames; a figure eases into place by ever smaller
// fractions of a pixel, so that some frames draw it the same and some do not.
void CountdownScene(Painter& p, int t, float figureX) {
    p.FillRowsVertical(0, 0, kW, kH, Color::Rgb(0x1d5c7a), Color::Rgb(0x2a7fa0), Color::Rgb(0x123f55));
    p.Fill({desktop::path::RoundRect({90, 230}, {150, 120}, 12)}, Paint::Solid(Color::Rgb(0x264653, 0.9f)));
    const int second = t / 40;
    p.FillRect(60 + second % 3, 220, 40 + second % 2, 16, Color::Rgb(0xffffff, 0.8f));
    p.FillConvex(desktop::path::Ellipse({figureX, 80.0f}, {14, 20}, 24), Color::Rgb(0xf4a261));
}

TEST(PainterCache, ACountdownAndAFigureSettlingMakeFewPictures) {
    std::vector<uint32_t> cached(kW * kH), fresh(kW * kH);
    Painter painter, reference;
    float x = 60.0f;
    for (int t = 0; t < 240; ++t) {
        x += (90.25f - x) * 0.08f;
        painter.Bind(cached.data(), kW, kH, kW);
        painter.BeginFrame();
        CountdownScene(painter, t, x);
        painter.EndFrame();
        reference.Bind(fresh.data(), kW, kH, kW);
        CountdownScene(reference, t, x);
        ASSERT_EQ(cached, fresh) << "frame " << t;
    }
    // Not two new pictures each second (one when the text changes, one when it settles).
    EXPECT_GT(painter.CacheHits() + painter.ChangedRedraws(), 200);
    EXPECT_LT(painter.CacheBuilds(), 6);
}

// A pop-up over the menu: a translucent veil over everything while a figure breathes under it,
// a panel over the veil, and two labels on it that swap places in the order once.
void PopUpScene(Painter& p, int t) {
    p.FillRowsVertical(0, 0, kW, kH, Color::Rgb(0x1d5c7a), Color::Rgb(0x2a7fa0), Color::Rgb(0x123f55));
    p.FillConvex(desktop::path::Ellipse({40, 60}, {10 + 0.3f * static_cast<float>(t % 5), 14}, 20), Color::Rgb(0xf4a261));
    p.FillRect(0, 0, kW, kH, Color::Rgb(0x0b1d2a, 0.55f));
    // A slanted outline over the figure and well beyond it: the tiles redrawn cut its edges.
    p.FillConvex({{41.3f, 10.2f}, {97.7f, 63.1f}, {38.9f, 121.6f}, {3.4f, 58.8f}}, Color::Rgb(0xffffff, 0.3f));
    p.Fill({desktop::path::RoundRect({90, 200}, {140, 120}, 12)}, Paint::Solid(Color::Rgb(0x264653, 0.95f)));
    // Two overlapping labels, the same draws in the other order from frame 20 on.
    const auto white = [&p] { p.FillRect(60, 190, 40, 12, Color::Rgb(0xffffff, 0.7f)); };
    const auto gold = [&p] { p.FillRect(70, 190, 40, 12, Color::Rgb(0xe9c46a, 0.7f)); };
    if (t < 20) { white(); gold(); }
    else { gold(); white(); }
}

TEST(PainterCache, APopUpOverAMovingFigureRedrawsOnlyAroundIt) {
    Painter painter;
    const Played played = PlayMatchingFresh(painter, 40, PopUpScene);
    // Everything lies over the figure, yet a frame draws only the tiles around it.
    EXPECT_GT(painter.ChangedRedraws(), 30);
    EXPECT_LT(played.lastFrame, kW * kH / 4);
    EXPECT_GT(played.inPart, 30);
}

// A ball leaps between two far corners over a still panel: each frame changes too much of the
// frame to draw only the changed tiles, so it starts from the picture, putting back what lay
// under the ball where it was.
void LeapingScene(Painter& p, int t) {
    p.FillRowsVertical(0, 0, kW, kH, Color::Rgb(0x1d5c7a), Color::Rgb(0x2a7fa0), Color::Rgb(0x123f55));
    p.Fill({desktop::path::RoundRect({90, 160}, {150, 280}, 14)}, Paint::Solid(Color::Rgb(0x264653, 0.8f)));
    const Vec2 at = t % 2 ? Vec2{60.0f, 70.0f} : Vec2{120.5f, 245.0f};
    p.FillConvex(desktop::path::Ellipse(at, {58.0f, 58.0f}, 32), Color::Rgb(0xf4a261, 0.9f));
}

TEST(PainterCache, ABallLeapingAcrossTheFrameNamesWhereItWasAndWhereItIs) {
    Painter painter;
    const Played played = PlayMatchingFresh(painter, 30, LeapingScene);
    EXPECT_GT(painter.CacheHits(), 20);
    EXPECT_GT(played.inPart, 20);
}

// A list scrolls by fractions of a pixel on an opaque panel, over a backdrop and the panel's
// shadow: the rows move every frame, the panel stands still.
void ScrollingScene(Painter& p, int t) {
    p.FillRowsVertical(0, 0, kW, kH, Color::Rgb(0x1d5c7a), Color::Rgb(0x2a7fa0), Color::Rgb(0x123f55));
    p.Fill({desktop::path::RoundRect({90, 162}, {166, 300}, 16)}, Paint::Solid(Color::Rgb(0x0b1d2a, 0.35f)));
    p.Fill({desktop::path::RoundRect({90, 160}, {160, 296}, 16)}, Paint::Vertical(Color::Rgb(0x264653), Color::Rgb(0x1b3440), 12, 308));
    p.SetClip(30, 90, 120, 140);
    const float scroll = 1.7f * static_cast<float>(t);
    for (int row = 0; row < 6; ++row) {
        const float y = 60.0f + 52.0f * static_cast<float>(row) - scroll;
        p.Fill({desktop::path::RoundRect({90, y + 2.0f}, {124, 44}, 10)}, Paint::Solid(Color::Rgb(0x000000, 0.3f)));
        p.Fill({desktop::path::RoundRect({90, y}, {120, 40}, 10)}, Paint::Solid(Color::Rgb(0x2a9d8f)));
        p.FillConvex(desktop::path::Ellipse({60, y}, {12, 12}, 20), Color::Rgb(0xe9c46a, 0.8f));
    }
    p.SetClip(0, 0, kW, kH);
}

TEST(PainterCache, AListScrollingOnAnOpaquePanelRedrawsFromThePanelUp) {
    Painter painter;
    const Played played = PlayMatchingFresh(painter, 40, ScrollingScene);
    EXPECT_GT(painter.ChangedRedraws(), 30);
    EXPECT_GT(played.inPart, 30);
    // The list's view and the rows in it, not the backdrop and the shadow under the panel there.
    EXPECT_LT(played.lastFrame, 120 * 140 * 3);
}


// A list on a panel with an outline: its rows scroll by whole pixels (slowly, then in leaps past
// what the list keeps of itself, then back), only the rows near the view are drawn (as the
// window draws them), a figure in a row breathes, a row's bar grows and a badge in another
// blinks, and a pop-up comes over the list for a while, as it scrolls and at rest. The panel is
// of one colour, or shaded, or of one colour but narrower than the list's view (and no outline).
enum class Ground { OneColour, Shaded, Narrow };
void ListScene(Painter& p, int t, Ground ground) {
    static const desktop::Picture picture{4, 4, {0, 255, 255, 0, 255, 128, 128, 255, 255, 128, 128, 255, 0, 255, 255, 0}};
    p.FillRowsVertical(0, 0, kW, kH, Color::Rgb(0x1d5c7a), Color::Rgb(0x2a7fa0), Color::Rgb(0x123f55));
    p.Fill({desktop::path::RoundRect({90, 162}, {166, 300}, 16)}, Paint::Solid(Color::Rgb(0x0b1d2a, 0.35f)));
    const float width = ground == Ground::Narrow ? 110.0f : 160.0f;
    const auto panel = desktop::path::RoundRect({90, 160}, {width, 296}, 16);
    if (ground == Ground::Shaded) p.Fill({panel}, Paint::Vertical(Color::Rgb(0x264653), Color::Rgb(0x1b3440), 12, 308));
    else p.Fill({panel}, Paint::Solid(Color::Rgb(0x264653)));
    if (ground != Ground::Narrow) p.FillBand(panel, desktop::path::RoundRect({90, 160}, {width - 6.0f, 290}, 13), Color::Rgb(0xffffff, 0.12f), true);
    p.SetClip(30, 90, 120, 140);
    const int scroll = t < 20 ? 3 * t : t < 30 ? 60 + 37 * (t - 20) : std::max(0, 430 - 23 * (t - 30));
    p.BeginScrolled(0, -scroll);
    for (int row = 0; row < 12; ++row) {
        const float y = 100.0f + 52.0f * static_cast<float>(row);
        if (y - static_cast<float>(scroll) < 90.0f - 52.0f || y - static_cast<float>(scroll) > 230.0f + 52.0f) continue;
        p.Fill({desktop::path::RoundRect({90, y + 2.0f}, {124, 44}, 10)}, Paint::Solid(Color::Rgb(0x000000, 0.3f)));
        p.Fill({desktop::path::RoundRect({90, y}, {120, 40}, 10)}, Paint::Solid(Color::Rgb(0x2a9d8f)));
        const float breath = row == 2 ? 0.45f * static_cast<float>(t % 4) : 0.0f;
        p.FillConvex(desktop::path::Ellipse({60.3f, y}, {11.6f + breath, 12.2f}, 20), Color::Rgb(0xe9c46a, 0.8f));
        p.FillRect(80, static_cast<int>(y) - 4, 20 + (row == 4 ? 3 * (t % 9) : 0), 8, Color::Rgb(0xffffff, 0.7f));
        p.Blit(&picture, 128.5f, y - 7.5f, 140.5f, y + 4.5f, Color::Rgb(0xf4a261, 0.9f), 7);
        if (row == 1 && t / 6 % 2) p.FillConvex(desktop::path::Ellipse({130, y - 12}, {5, 5}, 12), Color::Rgb(0xe63946));
    }
    p.EndScrolled();
    p.SetClip(0, 0, kW, kH);
    if (t >= 45 && t < 60) {
        p.FillRect(0, 0, kW, kH, Color::Rgb(0x0b1d2a, 0.4f));
        p.Fill({desktop::path::RoundRect({90, 150}, {110, 60}, 10)}, Paint::Solid(Color::Rgb(0x264653, 0.95f)));
    }
}

TEST(PainterCache, AScrolledListCopiedFromItsOwnPictureMatchesDrawingAnew) {
    constexpr int kFrames = 75;
    // Whole-pixel scrolls on one colour: copied every frame, and few of its rows drawn each
    // (the view has 140 rows, the list's picture 204). Elsewhere the list is drawn as ever.
    const struct {
        Ground ground;
        bool copied;
    } cases[] = {{Ground::OneColour, true}, {Ground::Shaded, false}, {Ground::Narrow, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ground));
        Painter painter;
        PlayMatchingFresh(painter, kFrames, [&c](Painter& p, int t) { ListScene(p, t, c.ground); });
        EXPECT_EQ(painter.ScrolledCopies(), c.copied ? kFrames : 0);
        if (c.copied) {
            EXPECT_LT(painter.ScrolledRowsDrawn(), kFrames * 140 / 2);
        }
        EXPECT_GT(painter.ChangedRedraws(), kFrames / 2);
    }
}

// The list's screen closes for a few seconds (its picture is let go) and opens again, scrolled.
TEST(PainterCache, AListShownAgainAfterAWhileMatchesDrawingAnew) {
    Painter painter;
    PlayMatchingFresh(painter, 160, [](Painter& p, int t) {
        if (t < 10 || t >= 150) ListScene(p, t < 10 ? t : t - 140, Ground::OneColour);
        else Scene(p, t);
    });
    EXPECT_EQ(painter.ScrolledCopies(), 20);
}

// An end screen: figures breathe under a veil, a translucent panel with a shading and round
// corners over them, a gloss over it and a slanted shape reaching past the frame's edge. The
// still fills over the figures are put back from their kept runs; then the veil deepens, the
// panel shifts by a fraction of a pixel, a badge appears over the panel and one figure strays
// under its corner.
void VeiledScene(Painter& p, int t) {
    p.FillRowsVertical(0, 0, kW, kH, Color::Rgb(0x1d5c7a), Color::Rgb(0x2a7fa0), Color::Rgb(0x123f55));
    const float breath = 0.35f * static_cast<float>(t % 6);
    p.FillConvex(desktop::path::Ellipse({70, 140}, {14 + breath, 22}, 24), Color::Rgb(0xf4a261));
    const Vec2 stray = t >= 44 ? Vec2{30.0f + 0.7f * static_cast<float>(t - 44), 52.0f} : Vec2{120.0f, 260.0f};
    p.FillConvex(desktop::path::Ellipse(stray, {7, 7 + breath}, 16), Color::Rgb(0xe76f51, 0.85f));
    p.FillConvex(desktop::path::Ellipse({176, 300}, {8 + breath, 8}, 16), Color::Rgb(0xffffff, 0.7f));  // cut by the frame's edge
    const float veil = t < 24 ? 0.55f : 0.62f;
    p.Fill({{{0, 0}, {float(kW), 0}, {float(kW), float(kH)}, {0, float(kH)}}}, Paint::Solid(Color::Rgb(0x0b1d2a, veil)));
    const float shift = t < 32 ? 0.0f : 0.4f;
    p.Fill({desktop::path::RoundRect({90 + shift, 164}, {150, 250}, 18)}, Paint::Solid(Color::Rgb(0x000000, 0.35f)));
    p.Fill({desktop::path::RoundRect({90 + shift, 160}, {144, 244}, 18)},
           Paint::Vertical(Color::Rgb(0x264653, 0.94f), Color::Rgb(0x1b3440, 0.9f), 38, 282));
    p.FillConvex({{100.3f, 30.1f}, {260.0f, 90.4f}, {230.7f, 200.2f}, {60.2f, 150.9f}}, Color::Rgb(0xffffff, 0.12f));
    // A bar whose left edge lies just inside the right end of the tiles redrawn around the figure:
    // its runs cut there.
    p.FillConvex({{86.5f, 100.0f}, {100.0f, 100.0f}, {100.0f, 180.0f}, {86.5f, 180.0f}}, Color::Rgb(0xffffff, 0.5f));
    if (t >= 38) p.FillConvex(desktop::path::Ellipse({74, 136}, {9, 9}, 16), Color::Rgb(0xe9c46a, 0.9f));
}

TEST(PainterCache, StillFillsPutBackOverMovingFiguresMatchDrawingAnew) {
    Painter painter;
    const Played played = PlayMatchingFresh(painter, 60, VeiledScene);
    EXPECT_GT(painter.ChangedRedraws(), 40);
    EXPECT_GT(played.inPart, 40);
    // The veil, the panel and the gloss over the figures came from their kept runs.
    EXPECT_GT(painter.RunsReused(), 100);
}

}  // namespace
