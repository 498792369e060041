// The map world and what it colours: the decorations of each map, the rings, and the
// trajectory preview's dots. The scene is authored in the first map's look.
#include <string>
#include <vector>

#include "rally/BallScript.h"
#include "rally/ScreenViews.h"
#include "rally/MapManager.h"
#include "rally/PlayerScript.h"
#include "rally/SuperVisionScript.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"

namespace scene {

using host::Color;
using host::SceneObject;
using host::Vec2;

// Builds the map decorations, the range rings and the preview dot, and hands them to the
// controllers that use them. MapLooks is the one table behind it: BuildMaps turns each entry into
// a group of decorations and three colours, and the preview takes its dot colour from the first
// entry. BuildWorld runs the steps and expects the ball object, the enemy and the player figure to
// exist already, since rings are parented to the first two and sprites are looked up by name in
// the third.
struct Decoration {
    const char* shape;
    Vec2 pos;
    Vec2 size;
    Color color;
};

// One map's entry. The table fills it by position, so reordering these fields would silently swap
// the three colours.
struct MapLook {
    // Also the prefix of the object names, as in "HarbourDecorations" and "HarbourDecoration0".
    const char* name;
    Color background;
    Color rings;
    Color dots;
    // Later pieces are meant to lie over earlier ones, as with the bench, whose lighter and
    // smaller top follows its darker base.
    std::vector<Decoration> decorations;
};

// One entry per map, in catalogue order.
static std::vector<MapLook> MapLooks() {
    // The table is built anew on every call. In the first map the side lines are 14.4 long around
    // y -0.5, so they end at 6.7 and -7.7, where the cross lines lie; those are 7.85 wide, twice
    // 3.9 plus one line's thickness of 0.05, to close the corners.
    return {
        {"Harbour", palette::kBackground, palette::kRing, palette::kGold,
         // A hall floor: the court's boundary lines, a bench with a water bottle, a towel in a corner.
         {{"roundrect", {-3.9f, -0.5f}, {0.05f, 14.4f}, palette::kWhite.WithAlpha(0.16f)},
          {"roundrect", {3.9f, -0.5f}, {0.05f, 14.4f}, palette::kWhite.WithAlpha(0.16f)},
          {"roundrect", {0.0f, 6.7f}, {7.85f, 0.05f}, palette::kWhite.WithAlpha(0.16f)},
          {"roundrect", {0.0f, -7.7f}, {7.85f, 0.05f}, palette::kWhite.WithAlpha(0.16f)},
          {"roundrect", {-3.3f, 2.2f}, {0.45f, 2.4f}, Color::Rgb(0x8d5a3b)},
          {"roundrect", {-3.3f, 2.2f}, {0.3f, 2.25f}, Color::Rgb(0xa9714b)},
          {"capsule", {-3.3f, 3.8f}, {0.16f, 0.36f}, Color::Rgb(0x48cae4)},
          // The towel: folded, striped across, never taken for the safety net's line.
          {"roundrect", {3.3f, -6.4f}, {0.55f, 0.7f}, Color::Rgb(0x3a86c8, 0.7f)},
          {"roundrect", {3.3f, -6.2f}, {0.55f, 0.08f}, palette::kWhite.WithAlpha(0.5f)},
          {"roundrect", {3.3f, -6.6f}, {0.55f, 0.08f}, palette::kWhite.WithAlpha(0.5f)}}},
        {"Meadow", Color::Rgb(0x3f7d3a), Color::Rgb(0xeaf7c8, 0.4f), Color::Rgb(0xfff3b0),
         {{"circle", {-3.5f, 4.5f}, {1.3f, 1.3f}, Color::Rgb(0x2d6a4f)},
          {"circle", {3.7f, 3.0f}, {1.0f, 1.0f}, Color::Rgb(0x40916c)},
          {"circle", {-3.8f, -4.0f}, {1.1f, 1.1f}, Color::Rgb(0x2d6a4f)},
          {"circle", {3.4f, -6.0f}, {0.4f, 0.4f}, Color::Rgb(0xffafcc)}}},
        {"Sunset", Color::Rgb(0xb5523b), Color::Rgb(0xffe0c2, 0.45f), Color::Rgb(0xffd166),
         {{"circle", {0.0f, 7.0f}, {2.6f, 2.6f}, Color::Rgb(0xffb703, 0.5f)},
          {"roundrect", {-3.6f, -3.0f}, {0.5f, 2.2f}, Color::Rgb(0x6d2e46)},
          {"roundrect", {3.6f, -3.5f}, {0.5f, 1.6f}, Color::Rgb(0x6d2e46)}}},
        {"Night", Color::Rgb(0x14213d), Color::Rgb(0x8ecae6, 0.45f), Color::Rgb(0xfca311),
         {{"circle", {-3.2f, 6.2f}, {0.9f, 0.9f}, Color::Rgb(0xe5e5e5)},
          {"circle", {2.5f, 5.5f}, {0.08f, 0.08f}, palette::kWhite},
          {"circle", {3.7f, 1.5f}, {0.06f, 0.06f}, palette::kWhite},
          {"circle", {-3.9f, -1.0f}, {0.07f, 0.07f}, palette::kWhite},
          {"ring", {3.5f, -5.0f}, {1.2f, 1.2f}, Color::Rgb(0x8ecae6, 0.3f)}}},
        {"Blossom", Color::Rgb(0xc97b93), Color::Rgb(0xfff0f5, 0.45f), Color::Rgb(0x6a2c70),
         {{"circle", {-3.6f, 3.8f}, {1.2f, 1.2f}, Color::Rgb(0xffc8dd)},
          {"circle", {3.5f, 5.2f}, {0.9f, 0.9f}, Color::Rgb(0xffafcc)},
          {"circle", {3.8f, -4.5f}, {1.0f, 1.0f}, Color::Rgb(0xffc8dd)},
          {"capsule", {-3.7f, -5.5f}, {0.3f, 1.4f}, Color::Rgb(0x7f4f24)}}},
        {"Desert", Color::Rgb(0xc9a66b), Color::Rgb(0x5e3a1a, 0.45f), Color::Rgb(0x2a9d8f),
         {{"capsule", {-3.5f, 4.0f}, {0.35f, 1.5f}, Color::Rgb(0x52796f)},
          {"capsule", {3.6f, -3.8f}, {0.3f, 1.2f}, Color::Rgb(0x52796f)},
          {"circle", {3.4f, 5.8f}, {0.6f, 0.35f}, Color::Rgb(0xa47148)},
          {"circle", {-3.6f, -6.3f}, {0.7f, 0.4f}, Color::Rgb(0xa47148)}}},
    };
}

static void BuildMaps(host::Host& host, MapManager& maps) {
    maps.mainCam = &host.camera;
    // Holds one child per map in table order, so a child's position matches the map's index in the
    // colour lists. Adding anything else under it would break that match.
    SceneObject* holder = host.scene.Create("MapAssets", nullptr, host::Space::World);
    holder->sortOrder = -10;  // under the table and the figures
    maps.mapAssetsHolder = holder;
    for (const MapLook& look : MapLooks()) {
        SceneObject* decor = host.scene.Create(std::string(look.name) + "Decorations", holder);
        // The new group is already counted among the children here, so the size is 1 for the first
        // map and 2 or more for the rest. Only the first map's decorations start visible, in line
        // with the colours used for the rings and the dot.
        decor->SetActive(holder->Children().size() == 1);
        // Restarts for each map, so decoration names count from 0 within their own map.
        int k = 0;
        for (const Decoration& d : look.decorations)
            MakeWorld(host, std::string(look.name) + "Decoration" + std::to_string(k++), decor, d.shape, d.pos, d.size,
                      d.color);
        // The three lists grow together, one entry per map: background, rings, dots. They are
        // appended to and not cleared, so running this twice would double them.
        maps.mapBackgroundColors.push_back(look.background);
        maps.mapBackgroundColors1.push_back(look.rings);
        maps.mapBackgroundColors2.push_back(look.dots);
    }
}

static void BuildRings(host::Host& host, rally::Views& views, BallScript& ball, MapManager& maps) {
    // A child of the enemy at offset zero, so it moves along with it without further code. The
    // ball's ring below works the same way.
    SceneObject* enemyRing = MakeWorld(host, "EnemyRangeRing", views.playfieldView.enemyObject, "ring", {}, {1.0f, 1.0f}, palette::kRing);
    enemyRing->sortOrder = -1;
    maps.enemyRangeRing = enemyRing;
    // The alpha of 122 / 255 is about 0.48. It is set for this ring alone; the enemy's keeps the
    // palette's own.
    SceneObject* ballRing = MakeWorld(host, "BallRangeRing", ball.ballObject, "ring", {}, {0.45f, 0.45f},
                                      palette::kRing.WithAlpha(122.0f / 255.0f));
    ballRing->sortOrder = -1;
    maps.ballRangeRing = ballRing;
}

// Builds a chain of holder, dot group, dot and sprite. The ball controller gets the outer holder
// and the vision controller the group inside it, so both act on the same tree.
static void BuildTrajectoryPreview(host::Host& host, BallScript& ball, SuperVisionScript& vision) {
    SceneObject* holder = host.scene.Create("SuperVision", nullptr, host::Space::World);
    holder->sortOrder = 5;  // under the ball
    ball.superVisionHolder = holder;
    SceneObject* dots = host.scene.Create("VisionDots", holder);
    vision.visionDotHolder = dots;
    // The dot carries the animator while its picture is a separate child, so code looking for the
    // shape has to go one level down.
    SceneObject* dot = host.scene.Create("VisionDot", dots);
    AddAnimator(dot);  // 0 hidden, 1 shown
    // Takes the first map's dot colour to agree with the decorations shown at the start. The
    // temporary table lives until this statement ends, long enough for the call.
    MakeWorld(host, "VisionDotSprite", dot, "circle", {}, {0.12f, 0.12f}, MapLooks().front().dots);
}

// Finds the figure's parts by name, so these strings must match the names given when the figure
// was built. The racket is searched for under the hands, everything else under the body.
static void FillPlayerSprites(rally::Views& views, PlayerScript& player) {
    SceneObject* body = views.playfieldView.playerAnimator;
    SceneObject* hands = views.playfieldView.playerHandsAnimator;
    player.headSr = body->FindChild("PlayerHead");
    player.headStrokeSr = body->FindChild("PlayerHeadStroke");
    // The torso's object name differs from its field name, unlike its outline on the next line.
    player.bodySr = body->FindChild("PlayerTorso");
    player.bodyStrokeSr = body->FindChild("PlayerBodyStroke");
    player.leg1Sr = body->FindChild("PlayerLeg1");
    player.leg1strokeSr = body->FindChild("PlayerLeg1Stroke");
    player.leg2Sr = body->FindChild("PlayerLeg2");
    player.leg2strokeSr = body->FindChild("PlayerLeg2Stroke");
    player.racketSr = hands->FindChild("PlayerRacket");
    player.racketStrokeSr = hands->FindChild("PlayerRacketStroke");
}

// None of the four steps reads what another has written, so their order is free; what they need
// from the ball and the views must be there beforehand.
void BuildWorld(host::Host& host, const Controllers& c) {
    BuildMaps(host, c.mapManager);
    BuildRings(host, c.views, c.ball, c.mapManager);
    BuildTrajectoryPreview(host, c.ball, c.superVision);
    FillPlayerSprites(c.views, c.playerScript);
}

}  // namespace scene
