// The world: table, figures, ball and the effects around them. The table is centred at (0, 0)
// with the net on y = 0; the player stands below it, the opponent above.
#include "rally/BallScript.h"
#include "rally/ScreenViews.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"

namespace scene {

using host::Collider;
using host::SceneObject;
using host::Vec2;

// Builds one figure and returns its root. The animated parts come back through the reference
// parameters, so the caller's view fields are filled in directly. The body and hands are siblings
// under the root, which lets each animate by itself while moving the root carries both. The name
// prefixes every part, keeping the player's and the opponent's objects apart.
static SceneObject* MakeFigure(host::Host& host, const std::string& name, Vec2 pos, host::Color shirt,
                               SceneObject*& body, SceneObject*& hands, SceneObject*& blink) {
    SceneObject* root = host.scene.Create(name, nullptr, host::Space::World);
    root->localPosition = pos;
    root->sortOrder = 10;
    // The shadow hangs from the root and not from the body, so it stays on the ground when the
    // body's own animation moves.
    MakeWorld(host, name + "Shadow", root, "circle", {0.0f, -0.5f}, {0.62f, 0.2f}, palette::kShadow)->sortOrder = -2;
    body = host.scene.Create(name + "Body", root);
    AddAnimator(body);
    body->shape = "figure";
    // Parts drawn back to front; each has a stroke below its fill.
    MakeWorld(host, name + "Leg1Stroke", body, "capsule-stroke", {-0.14f, -0.34f}, {0.16f, 0.36f}, palette::kShadow);
    // Each fill shares its stroke's centre and is 0.04 smaller both ways, here 0.12 by 0.32 inside
    // 0.16 by 0.36, which leaves a rim of 0.02 on each side. Change the two sizes together or the
    // outline becomes uneven.
    MakeWorld(host, name + "Leg1", body, "capsule", {-0.14f, -0.34f}, {0.12f, 0.32f}, palette::kDarkCloth);
    MakeWorld(host, name + "Leg2Stroke", body, "capsule-stroke", {0.14f, -0.34f}, {0.16f, 0.36f}, palette::kShadow);
    MakeWorld(host, name + "Leg2", body, "capsule", {0.14f, -0.34f}, {0.12f, 0.32f}, palette::kDarkCloth);
    MakeWorld(host, name + "BodyStroke", body, "roundrect-stroke", {0.0f, 0.0f}, {0.58f, 0.5f}, palette::kShadow);
    MakeWorld(host, name + "Torso", body, "roundrect", {0.0f, 0.0f}, {0.54f, 0.46f}, shirt);
    MakeWorld(host, name + "HeadStroke", body, "circle-stroke", {0.0f, 0.34f}, {0.4f, 0.4f}, palette::kShadow);
    MakeWorld(host, name + "Head", body, "circle", {0.0f, 0.34f}, {0.36f, 0.36f}, palette::kSkin);
    // The racket sits under this node, so a swing can play without turning the torso and legs.
    hands = host.scene.Create(name + "Hands", root);
    AddAnimator(hands);
    MakeWorld(host, name + "RacketStroke", hands, "racket-stroke", {-0.38f, 0.08f}, {0.3f, 0.3f}, palette::kShadow);
    MakeWorld(host, name + "Racket", hands, "racket", {-0.38f, 0.08f}, {0.26f, 0.26f}, palette::kRacket);
    // The eyes belong to the body and follow the head, but have their own animator so that a blink
    // can run over any body animation.
    blink = host.scene.Create(name + "Blink", body);
    blink->localPosition = {0.0f, 0.36f};
    blink->shape = "eyes";
    AddAnimator(blink);
    return root;
}

// Creates the objects and stores pointers to them in the playfield view and the ball script. It
// has to run before the pick-ups are built, because BuildPowerUps hangs its collecting area from
// the playerObject set here.
void BuildPlayfield(host::Host& host, const Controllers& c) {
    rally::Views& views = c.views;
    BallScript& ball = c.ball;
    host.camera.background = palette::kBackground;

    SceneObject* table = MakeWorld(host, "Table", nullptr, "table", {0.0f, 0.0f}, {2.0f, 3.0f}, palette::kTable);
    AddAnimator(table);  // 0 normal, 1 large, 2 small
    views.playfieldView.tableAnimator = table;
    for (const char* side : {"EnemySide", "PlayerSide"}) {
        // The two names differ in their first letter, which picks the half. The table is 3 long,
        // so each half is 1.5 long and centred 0.75 from the net: the enemy side covers y from 0
        // to 1.5, the player side from -1.5 to 0, and they meet at the net without overlapping.
        const float y = side[0] == 'E' ? 0.75f : -0.75f;
        SceneObject* half = host.scene.Create(side, table);
        half->localPosition = {0.0f, y};
        half->collider = Collider{Collider::Shape::Box, {2.0f, 1.5f}, 0.5f, {}, true, true};
        // The flash covers exactly its half and starts fully transparent, so nothing shows until
        // it is triggered.
        SceneObject* flash = MakeWorld(host, std::string(side) + "Flash", half, "flash", {}, {2.0f, 1.5f},
                                       palette::kWhite.WithAlpha(0.0f));
        AddAnimator(flash);
        (side[0] == 'E' ? ball.enemySideFlash : ball.playerSideFlash) = flash;
        (side[0] == 'E' ? views.playfieldView.tableEnemySideCollider : views.playfieldView.tablePlayerSideCollider) = half;
    }
    // The net is 2.3 wide on a table 2 wide, so it stands out by 0.15 at each side.
    MakeWorld(host, "Net", table, "net", {0.0f, 0.0f}, {2.3f, 0.08f}, palette::kNet);
    SceneObject* aroundTheNet = MakeWorld(host, "AroundTheNet", table, "around-the-net", {0.0f, 0.75f}, {1.0f, 1.0f},
                                          palette::kGold.WithAlpha(0.0f));
    AddAnimator(aroundTheNet);
    ball.aroundTheNetAnimation = aroundTheNet;

    // The opponent's hitting line: a wide thin trigger that shots are cast against.
    SceneObject* line = host.scene.Create("EnemyHitLine", nullptr, host::Space::World);
    line->tag = "EnemyPositionHelper";
    // At 40 wide the line reaches 20 to each side of its centre, while the table reaches only 1,
    // so shots going far wide still cross it.
    line->collider = Collider{Collider::Shape::Box, {40.0f, 0.02f}, 0.5f, {}, true, true};
    ball.enemyPositionHelper = line;

    // The body goes to playerAnimator and the hands to playerHandsAnimator, and BallInHand below
    // needs the latter as its parent. The start is 2 units behind the table's near end at y -1.5.
    // The opponent starts at the same point mirrored through the table's centre.
    SceneObject* player = MakeFigure(host, "Player", {-1.0f, -3.5f}, palette::kPlayerShirt, views.playfieldView.playerAnimator,
                                     views.playfieldView.playerHandsAnimator, views.playfieldView.playerBlink);
    views.playfieldView.playerObject = player;
    SceneObject* reach = host.scene.Create("PlayerReach", player);
    reach->collider = Collider{Collider::Shape::Circle, {}, 0.4f, {}, true, true};
    views.playfieldView.playerCollider = reach;
    // What the figure walks into: tutorial targets wait for it by its tag.
    SceneObject* collecting = host.scene.Create("PlayerCollectingArea", player);
    collecting->tag = "PlayerCollectingArea";
    collecting->collider = Collider{Collider::Shape::Circle, {}, 0.3f, {}, true, true};
    SceneObject* ring = MakeWorld(host, "RangeRing", player, "ring", {}, {2.0f, 2.0f}, palette::kRing);
    // One step above the figure's shadow at -2, so the ring is not covered by it.
    ring->sortOrder = -1;
    AddAnimator(ring);  // 1 lights it: the ball can be hit now
    views.playfieldView.rangeRing = ring;
    // Held by the hands node, so it moves with the racket. It has the racket's x and sits 0.22
    // above the racket's centre.
    views.playfieldView.ballInHand = MakeWorld(host, "BallInHand", views.playfieldView.playerHandsAnimator, "ball", {-0.38f, 0.3f}, {0.16f, 0.16f},
                              palette::kBall);
    views.playfieldView.racketBreakParticles = MakeWorld(host, "RacketBreakParticles", player, "particles", {}, {1.0f, 1.0f},
                                        palette::kRacket);
    AddAnimator(views.playfieldView.racketBreakParticles);

    SceneObject* enemy = MakeFigure(host, "Enemy", {1.0f, 3.5f}, palette::kEnemyShirt, views.playfieldView.enemyAnimator,
                                    views.playfieldView.enemyHandsAnimator, views.playfieldView.enemyBlink);
    views.playfieldView.enemyObject = enemy;
    // The robot swaps in for the body object; the racket goes with the body so none is left floating.
    host.scene.SetParent(views.playfieldView.enemyHandsAnimator, views.playfieldView.enemyAnimator);
    // Hangs from the opponent's root, beside the body, so hiding the body does not hide the robot.
    // Both follow the root, so the swap needs no repositioning.
    SceneObject* robot = MakeWorld(host, "Robot", enemy, "robot", {}, {0.8f, 0.8f}, palette::kRobot);
    AddAnimator(robot);
    robot->SetActive(false);
    views.playfieldView.robotAnimator = robot;

    // The ball: its root moves over the table, the drawn part is lifted by the height.
    SceneObject* ballRoot = host.scene.Create("Ball", nullptr, host::Space::World);
    // The highest order used on the playfield: the landing marker has 6, the pick-ups 8, the
    // figures 10, the swipe guide 15 and the ball 20. A new object that must stay under the ball
    // needs a lower number.
    ballRoot->sortOrder = 20;
    ballRoot->trail.emplace();
    ball.ballObject = ballRoot;
    // The trail component was added to the root itself, so both fields point to the same object.
    ball.ballTrail = ballRoot;
    MakeWorld(host, "BallShadow", ballRoot, "circle", {}, {0.2f, 0.12f}, palette::kShadow);
    // The collider branch is outside BallAirborne, so lifting or scaling the drawn ball neither
    // moves nor resizes what is hit. The shadow above stays on the table for the same reason.
    SceneObject* colliderHolder = host.scene.Create("BallColliderHolder", ballRoot);
    ball.colliderHolderObject = colliderHolder;
    SceneObject* ballCollider = host.scene.Create("BallCollider", colliderHolder);
    ballCollider->tag = "Ball";
    ballCollider->collider = Collider{Collider::Shape::Circle, {}, 0.15f, {}, true, true};
    views.playfieldView.ballCollider = ballCollider;
    SceneObject* airborne = host.scene.Create("BallAirborne", ballRoot);
    ball.airborneGraphics = airborne;
    // Height and size have separate nodes: the outer one is lifted, the inner one scaled. Scaling
    // therefore leaves the lift unchanged, and the outline and ball grow together.
    SceneObject* toScale = host.scene.Create("BallToScale", airborne);
    ball.ballToScale = toScale;
    ball.ballOutlineSr = MakeWorld(host, "BallOutline", toScale, "circle", {}, {0.24f, 0.24f}, palette::kShadow);
    ball.ballSr = MakeWorld(host, "BallSprite", toScale, "ball", {}, {0.2f, 0.2f}, palette::kBall);
    ball.speedParticles = MakeWorld(host, "SpeedParticles", ballRoot, "fire", {}, {0.5f, 0.5f},
                                    palette::kFlame);
    AddAnimator(ball.speedParticles);
    ballRoot->SetActive(false);

    // Has no parent, so it can still play at the spot where the ball vanished after the ball's
    // root has been switched off.
    ball.disappearParticles = MakeWorld(host, "DisappearParticles", nullptr, "particles", {}, {0.6f, 0.6f},
                                        palette::kBall);
    AddAnimator(ball.disappearParticles);

    SceneObject* guide = host.scene.Create("SwipeGuide", nullptr, host::Space::World);
    guide->sortOrder = 15;
    AddAnimator(guide);  // 0 hidden, 1 shown
    MakeWorld(host, "SwipeGuideStretch", guide, "arrow", {}, {1.0f, 10.0f}, palette::kRing);
    views.playfieldView.swipeGuide = guide;

    SceneObject* marker = MakeWorld(host, "MoveEffect", nullptr, "marker", {0.0f, -3.0f}, {0.5f, 0.5f}, palette::kRing);
    AddAnimator(marker);
    views.playfieldView.moveEffectHolder = marker;

    // Where the ball comes down next: read at a glance where to stand.
    SceneObject* landing = MakeWorld(host, "LandingMarker", nullptr, "ring", {}, {0.34f, 0.34f}, palette::kWhite.WithAlpha(0.7f));
    landing->sortOrder = 6;  // on the table, under the figures and the ball
    landing->SetActive(false);
    ball.landingMarker = landing;

    SceneObject* net = MakeWorld(host, "SafetyNet", nullptr, "safety-net", {0.0f, -7.75f}, {8.0f, 0.3f},
                                 palette::kNetSafety);
    AddAnimator(net);  // 0 hidden, 1 shown, 2 bounce
    views.playfieldView.safetyNetAnimator = net;
}

}  // namespace scene
