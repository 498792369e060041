// The first play's lesson: a practice area below the table with its dotted areas, walk and
// shot targets and guiding hands, the lesson's line at the top of the screen, and the tips
// that ordinary runs open with.
#include "tutorial/TutorialManager.h"
#include "rally/BallScript.h"
#include "rally/ScreenViews.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"

namespace scene {

using host::Collider;
using host::Color;
using host::SceneObject;
using host::Vec2;
using namespace anchor;

namespace {

// Creates the scene objects of the lesson and stores them in the TutorialManager, which is the
// state all these functions share. BuildTutorial fills in the phase names and tips, copies what it
// needs from the ball and the playfield view, then builds the practice area and the message
// overlay. Those two each hang their objects under one root, keep that root in the manager and
// leave it switched off. The small Make helpers create one object each and return it, so the
// caller decides which field it goes to.
constexpr Color kArea = Color::Rgb(0xffffff, 0.08f);
constexpr Color kWalkTarget = Color::Rgb(0xffd23f, 0.85f);
constexpr Color kShootTarget = Color::Rgb(0xf0506e, 0.9f);
constexpr Color kGuide = Color::Rgb(0xffffff, 0.75f);

SceneObject* MakeArea(host::Host& host, const std::string& name, SceneObject* parent, Vec2 corner1, Vec2 corner2) {
    // The centre is the midpoint and the size is the difference, so corner1 has to be the lower
    // left one or the size turns negative. {-3, -19.5} and {3, -14.5} give centre {0, -17} and
    // size {6, 5}.
    SceneObject* area = MakeWorld(host, name, parent, "roundrect", (corner1 + corner2) * 0.5f, corner2 - corner1, kArea);
    area->sortOrder = -5;
    AddAnimator(area);  // 1 shown, 0 hidden
    return area;
}

SceneObject* MakeTarget(host::Host& host, TutorialManager& tutorial, const std::string& name, SceneObject* parent,
                        Vec2 pos, const std::string& type) {
    // Every type but "MoveTarget" counts as a shot target. "DashShotTarget" thus gets the larger
    // ring and the shot tag, yet is attached under its own type.
    const bool walk = type == "MoveTarget";
    SceneObject* target = MakeWorld(host, name, parent, "ring", pos, walk ? Vec2{0.8f, 0.8f} : Vec2{1.1f, 1.1f},
                                    walk ? kWalkTarget : kShootTarget);
    AddAnimator(target);
    // The circle stays 0.05 inside the ring's outer half-width: 0.35 against 0.4 for walking, 0.5
    // against 0.55 for shots.
    target->collider = Collider{Collider::Shape::Circle, {}, walk ? 0.35f : 0.5f, {}, true, true};
    // Shots are cast against the shot targets by their tag.
    if (!walk) target->tag = "ShootTarget";
    tutorial.AttachTarget(target, type);
    return target;
}

SceneObject* MakeTapGuide(host::Host& host, const std::string& name, SceneObject* parent, const SceneObject* over) {
    // Offsets the target's local position, so both need the same parent. The position is read
    // once: a target at {1.5, -18} puts its guide at {1.75, -18.3}, and moving the target later
    // does not bring the guide along.
    SceneObject* guide = MakeWorld(host, name, parent, "circle", over->localPosition + Vec2{0.25f, -0.3f},
                                   {0.28f, 0.28f}, kGuide);
    guide->sortOrder = 12;
    AddAnimator(guide);  // 0 tapping, 1 double-tapping
    return guide;
}

SceneObject* MakeSwipeGuide(host::Host& host, const std::string& name, SceneObject* parent) {
    // The guide itself is an empty pivot. Its arrow is centred 1.2 above it and is 2 long,
    // covering 0.2 to 2.2, so turning the guide swings the arrow about the start of the swipe.
    SceneObject* guide = host.scene.Create(name, parent, host::Space::World);
    guide->sortOrder = 14;
    AddAnimator(guide);  // 2 a short swipe, 3 a long one
    MakeWorld(host, name + "Arrow", guide, "arrow", {0.0f, 1.2f}, {0.5f, 2.0f}, kGuide);
    return guide;
}

void BuildPracticeArea(host::Host& host, TutorialManager& t) {
    SceneObject* world = host.scene.Create("TutorialWorldStuff", nullptr, host::Space::World);
    t.tutorialWorldStuff = world;

    // The four areas stack upwards towards the table with a gap of one unit between neighbours.
    t.dotsAreaMovement = MakeArea(host, "DotsAreaMovement", world, {-3.0f, -19.5f}, {3.0f, -14.5f});
    t.dotsAreaShooting = MakeArea(host, "DotsAreaShooting", world, {-3.0f, -13.5f}, {3.0f, -10.5f});
    t.dotsAreaDashShot = MakeArea(host, "DotsAreaDashShot", world, {-1.0f, -9.5f}, {1.0f, -7.5f});
    t.dotsAreaTable = MakeArea(host, "DotsAreaTable", world, {-3.0f, -6.5f}, {3.0f, -1.5f});

    // The members are references to the manager's own pointers, so assigning through them in the
    // loop fills the manager even though the rows are const.
    struct Walk { SceneObject*& target; SceneObject*& guide; Vec2 pos; };
    const Walk walks[] = {
        {t.moveTarget1, t.moveTapGuide1, {1.5f, -18.0f}},  {t.moveTarget2, t.moveTapGuide2, {1.5f, -15.5f}},
        {t.moveTarget3, t.moveTapGuide3, {-1.5f, -15.5f}}, {t.moveTarget4, t.moveTapGuide4, {-1.5f, -11.5f}},
        {t.moveTarget5, t.moveTapGuide5, {0.0f, -8.5f}},   {t.moveTarget6, t.moveTapGuide6, {-1.1f, -4.0f}},
        {t.moveTarget7, t.moveTapGuide7, {1.1f, -4.0f}},  // the lesson places this one itself
    };
    int n = 1;
    for (const Walk& w : walks) {
        // Names are numbered by row, so the order of the rows must match the numbers in the field
        // names.
        const std::string k = std::to_string(n++);
        w.target = MakeTarget(host, t, "MoveTarget" + k, world, w.pos, "MoveTarget");
        w.guide = MakeTapGuide(host, "MoveTapGuide" + k, world, w.target);
    }

    t.shootTarget1 = MakeTarget(host, t, "ShootTarget1", world, {-2.0f, -8.5f}, "ShootTarget");
    t.shootTarget2 = MakeTarget(host, t, "ShootTarget2", world, {2.0f, -7.5f}, "ShootTarget");
    t.shootTarget3 = MakeTarget(host, t, "ShootTarget3", world, {0.0f, -4.5f}, "DashShotTarget");
    t.shootGuide1 = MakeSwipeGuide(host, "ShootGuide1", world);
    t.shootGuide2 = MakeSwipeGuide(host, "ShootGuide2", world);
    t.shootGuide3 = MakeSwipeGuide(host, "ShootGuide3", world);
    // Needs the loop above to have run, because it reads the fifth walk target. The arrow then
    // points up from {0, -8.5} towards the third shot target at {0, -4.5}.
    t.shootGuide3->localPosition = t.moveTarget5->localPosition;
    t.shootGuide4 = MakeSwipeGuide(host, "ShootGuide4", world);

    // Made directly, not through MakeTarget, so it gets no collider or tag here and is not
    // attached to the manager as a target.
    t.tableTarget = MakeWorld(host, "TableTarget", world, "ring", {0.0f, 1.2f}, {0.6f, 0.6f}, kWalkTarget);
    AddAnimator(t.tableTarget);  // 1 served

    // Corners of the allowed walking area; the lesson moves them.
    t.moveRestricter1 = host.scene.Create("MoveRestricter1", world, host::Space::World);
    t.moveRestricter2 = host.scene.Create("MoveRestricter2", world, host::Space::World);
    world->SetActive(false);
}

void BuildLessonOverlay(host::Host& host, TutorialManager& t) {
    SceneObject* ui = MakeUi(host, "TutorialUiStuff", nullptr, kCenter, {}, {800.0f, 1000.0f});
    ui->sortOrder = 5;
    t.tutorialUiStuff = ui;
    SceneObject* holder = MakePanel(host, "TutorialMessageHolder", ui, kTop, {0.0f, -130.0f}, {520.0f, 96.0f},
                                    palette::kPanel);
    AddAnimator(holder);  // 1 takes it away
    // The field holds the panel object that carries the animator. The text is a child of that
    // panel, so it belongs to whatever is done with the panel.
    t.messageHolderAnimator = holder;
    t.tutorialText = MakeText(host, "TutorialText", holder, kCenter, {}, "", 40.0f);
    t.tutorialText->text->bold = true;
    // Two lines at size 40 need at least 80 of the panel's height of 96, so a third would not fit.
    t.tutorialText->text->maxLines = 2;
    AddAnimator(t.tutorialText);
    t.debugText = MakeText(host, "TutorialDebugText", ui, kBottomLeft, {90.0f, 20.0f}, "", 18.0f, palette::kTextDim);
    // Switched off on its own, so that activating the overlay's root does not bring it up as well.
    t.debugText->SetActive(false);  // a developer display
    ui->SetActive(false);
}

}  // namespace

void BuildTutorial(host::Host& host, const Controllers& c) {
    TutorialManager& t = c.tutorial;
    // Phases are identified by these strings, so a spelling changed here must change wherever the
    // name is compared.
    t.tutorialPhases = {"Start",         "Welcome",       "Move1",  "Move2",  "Move3",    "Dash",
                        "Target1",       "Target2",       "DashShotDash",     "DashShotShoot",
                        "DashShotAftermath", "Table1",    "Table2", "Table3", "Table4",   "GoodLuck",
                        "GoodLuck2",     "Finish"};
    t.tipStrings = {
        "a longer swipe hits harder",
        "double tap to dash to a far ball",
        "a shot right after a dash flies twice as fast",
        "returning from the same spot tires you out",
        "your reach shrinks right at the table's edge",
        "shots from beside the table can go around the net",
        "the farther the opponent runs, the softer it returns",
        "hard shots come back softer",
        "runs of 5 points or more cost a life",
        "stand back when the returns get fast",
    };
    t.mainCamera = &host.camera;
    // These three are copied as they stand at this moment, so the ball and the playfield view must
    // be filled in before this function is called.
    t.ballDisappearPs = c.ball.disappearParticles;
    t.playerCollider = c.views.playfieldView.playerCollider;
    t.ballColider = c.views.playfieldView.ballCollider;
    BuildPracticeArea(host, t);
    BuildLessonOverlay(host, t);
}

}  // namespace scene
