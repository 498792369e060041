// The lesson's life: its start and end, the per-frame update, the texts and the target areas.
#include "tutorial/TutorialManager.h"

#include <algorithm>

#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

using host::SceneObject;
using host::Vec2;

using host::Show;

// The class-wide fields start over with the launch's game-wide record.
TutorialManager::TutorialManager(host::Host& host) : host_(host) { instance = this; }

// A later manager may already have taken over the class-wide pointer, so it is cleared only when
// it still points here.
TutorialManager::~TutorialManager() {
    if (instance == this) instance = nullptr;
    rally::state.lesson.hooks = {};  // play goes on as if there were no lesson
}

// Every permission starts granted, so play without a lesson is unrestricted; StartTutorial takes
// them away and the phases hand them back one by one.
void TutorialManager::Awake() {
    instance = this;
    ableToMoveOnTutorial = ableToShootOnTutorial = ableToDashOnTutorial = ableToDashShotOnTutorial = true;
    AnswerPlay();
}

// Each hook captures this object, which is why the destructor empties them: play must not call
// into a manager that is gone.
void TutorialManager::AnswerPlay() {
    rally::LessonGate::Hooks& hooks = rally::state.lesson.hooks;
    hooks.judgeTap = [this](Vec2 point, bool dashed) { return JudgeTap(point, dashed); };
    hooks.isEntryPosInAllowedArea = [this](Vec2 point) { return IsEntryPosInAllowedArea(point); };
    hooks.acceptsSwipe = [this](Vec2 figure, Vec2 swipe, bool servePending) {
        return AcceptsSwipe(figure, swipe, servePending);
    };
    hooks.forcePlayerShot = [this](Vec2 direction) { return ForcePlayerShot(direction); };
    hooks.ballApproachFactor = [this](Vec2 ballPos) { return BallApproachFactor(ballPos); };

    host::Events& events = host_.events;
    events.Subscribe<rally::StoreOpened>([this](const rally::StoreOpened& e) { OpenOnStore(e.tutorialCompleted); });
    events.Subscribe<rally::DashFrameOver>([this](const rally::DashFrameOver&) { AfterDashFrame(); });
    events.Subscribe<rally::PracticeShot>([this](const rally::PracticeShot& e) { AfterPracticeShot(e.hitTarget); });
}

// A first start opens straight into the lesson.
void TutorialManager::OpenOnStore(bool tutorialCompleted) {
    if (tutorialCompleted) ResetAllTutorialRelatedStuffToNormal(true);
    else StartTutorial();
}

// The dash lessons advance once the dash's frame is over.
void TutorialManager::AfterDashFrame() {
    // The phase is read afresh for the second test, so "DashShotDash" must not directly follow
    // "Dash" in tutorialPhases, or a single dash would finish both.
    if (rally::state.lesson.currentTutorialPhase == "Dash") NextTutorialPhase();
    if (rally::state.lesson.currentTutorialPhase == "DashShotDash") NextTutorialPhase();
}

// A hit advances just the dash-shot lesson from here, while a miss in any phase sends for a new
// practice ball.
void TutorialManager::AfterPracticeShot(bool hitTarget) {
    if (hitTarget && rally::state.lesson.currentTutorialPhase == "DashShotShoot") NextTutorialPhase();
    if (!hitTarget) MissTarget();
}

TutorialTargetScript& TutorialManager::AttachTarget(SceneObject* object, const std::string& type) {
    TutorialTargetScript& target = targets_.emplace_back(host_, object, type);
    // The handler keeps a reference into targets_. Appending to a deque leaves the existing
    // elements in place, whereas a vector could move them and leave the handler dangling.
    host_.physics.OnTriggerEnter(object, [&target](SceneObject& other) { target.OnTriggerEnter(other); });
    return target;
}

// Matches by object identity and returns null for an object that was never given a target
// behaviour.
TutorialTargetScript* TutorialManager::TargetOf(const SceneObject* object) {
    for (TutorialTargetScript& t : targets_)
        if (t.Object() == object) return &t;
    return nullptr;
}

void TutorialManager::StartTutorial() {
    GameManager& gm = *GameManager::instance;
    tutorialUpdatesOn = true;
    Show(tutorialWorldStuff, true);
    Show(tutorialUiStuff, true);
    if (messageHolderAnimator && messageHolderAnimator->animator) messageHolderAnimator->animator->SetState(0);
    BallScript::instance->targetsBall = true;
    rally::state.tutorialGameOn = true;

    // SetFlags does not touch the two dash permissions, so clearing them here is what makes them
    // wait for "Dash" and "DashShotShoot".
    ableToMoveOnTutorial = ableToShootOnTutorial = ableToDashOnTutorial = ableToDashShotOnTutorial = false;
    fixTutorialMovement = strictTutorialMovement = dashRequiredTutorial = false;
    HideAllLessonObjects();
    hitTheBallBackTriggered = false;
    // A countdown left from an earlier run would otherwise make Update skip ahead in the new one.
    timerPhase = 0.0f;

    // Wanted and current height are set together, so the camera starts at the lesson's beginning
    // instead of gliding there from the table.
    wantedCameraY = currentCameraY = -14.0f;
    rally::state.lesson.tutorialOn = true;

    gm.StartGame("Tutorial");
    Show(gm.hudView.ingameScreen, false);
    gm.playerTarget = {-1.5f, -18.0f};
    gm.playfieldView.playerObject->localPosition = gm.playerTarget;

    // "Start" is a placeholder that has to be in tutorialPhases: NextTutorialPhase looks it up and
    // sets up the entry after it. If the name is absent, no phase is set up.
    rally::state.lesson.currentTutorialPhase = "Start";
    NextTutorialPhase();
}

void TutorialManager::HideAllLessonObjects() {
    for (TutorialTargetScript& t : targets_) {
        // A lesson begun again in the same launch finds every target fresh.
        t.used = t.bounced = false;
        // ReachTarget switched this collider off when the target was reached.
        if (t.Object()->collider) t.Object()->collider->enabled = true;
    }
    for (SceneObject* o : {moveTarget1, moveTarget2, moveTarget3, moveTarget4, moveTarget5, moveTarget6, moveTarget7,
                           moveTapGuide1, moveTapGuide2, moveTapGuide3, moveTapGuide4, moveTapGuide5, moveTapGuide6,
                           moveTapGuide7, shootTarget1, shootTarget2, shootTarget3, shootGuide1, shootGuide2,
                           shootGuide3, shootGuide4, tableTarget})
        Show(o, false);
}

void TutorialManager::FinishTutorial() {
    if (dotsAreaTable && dotsAreaTable->animator) dotsAreaTable->animator->SetState(0);
    if (messageHolderAnimator && messageHolderAnimator->animator) messageHolderAnimator->animator->SetState(1);
    ResetAllTutorialRelatedStuffToNormal(false);
}

void TutorialManager::ResetAllTutorialRelatedStuffToNormal(bool onLaunch) {
    rally::state.lesson.currentTutorialPhase = "Completed";
    rally::state.lesson.tutorialOn = false;
    tutorialUpdatesOn = false;
    ableToMoveOnTutorial = ableToShootOnTutorial = ableToDashOnTutorial = ableToDashShotOnTutorial = true;
    fixTutorialMovement = strictTutorialMovement = dashRequiredTutorial = tutorialFailProofOn = false;
    // Update stops easing once tutorialUpdatesOn is false, so the speed has to be set outright
    // here; otherwise a lesson ended in slow motion would stay slow.
    wantedTimeScale = currentTimeScale = 1.0f;
    host_.time.timeScale = 1.0f;
    host_.camera.position = {0.0f, 0.45f};
    Show(tutorialWorldStuff, false);
    // After the lesson the overlay stays so that its message holder can animate out.
    if (onLaunch) Show(tutorialUiStuff, false);
}

// Targets are updated even when no lesson runs; the rest waits for tutorialUpdatesOn. That flag,
// not tutorialOn, decides, because the closing phases still need the timer after tutorialOn is
// cleared.
void TutorialManager::Update() {
    for (TutorialTargetScript& t : targets_) t.Update();
    if (!tutorialUpdatesOn) return;
    RemindIdlePlayer();
    HintAfterLoneTap();
    if (debugText && debugText->text) debugText->text->text = rally::state.lesson.currentTutorialPhase;
    PointGuides();
    EaseCameraAndSpeed();
    // Zero means the phase has no time limit. "Welcome" sets 2.0, so with frames of 0.5 seconds
    // the fourth one advances. A phase may set a new countdown during the call, and it is kept
    // whole because the subtraction is already done. Coming after EaseCameraAndSpeed, the camera
    // position set when the lesson ends is not overwritten in the same frame.
    if (timerPhase > 0.0f) {
        timerPhase -= host_.time.deltaTime;
        if (timerPhase <= 0.0f) NextTutorialPhase();
    }
    WatchBallReachingPlayer();
}

// The count restarts at five seconds and on each phase change, so the hint repeats for as long as
// the player stays idle. Phases other than the two named here let it wrap silently.
void TutorialManager::RemindIdlePlayer() {
    timeTakenOnTutorialStep += host_.time.deltaTime;
    if (timeTakenOnTutorialStep < 5.0f) return;
    timeTakenOnTutorialStep = 0.0f;
    if (rally::state.lesson.currentTutorialPhase == "DashShotDash") ForceTutorialTextOnMistake("double tap to dash");
    else if (rally::state.lesson.currentTutorialPhase == "DashShotShoot") ForceTutorialTextOnMistake("swipe up!");
}

void TutorialManager::PointGuides() {
    const SceneObject* player = GameManager::instance->playfieldView.playerObject;
    const Vec2 figure = player->WorldPosition();
    // A missing target falls back to the origin. The serve guide aims at a fixed point on the
    // table side instead of an object.
    const std::pair<SceneObject*, Vec2> guides[] = {
        {shootGuide1, shootTarget1 ? shootTarget1->WorldPosition() : Vec2{}},
        {shootGuide2, shootTarget2 ? shootTarget2->WorldPosition() : Vec2{}},
        {shootGuide4, Vec2{0.0f, 1.5f}},
    };
    for (const auto& [guide, goal] : guides) {
        if (!guide) continue;
        // The hand swipes from the figure, wherever it has walked.
        guide->SetWorldPosition(figure);
        // The vector runs from the goal back to the figure; swapping the operands would turn the
        // hand half a circle.
        guide->rotation = host::AngleDegrees(figure - goal) + 90.0f;
    }
}

// Each frame closes a fixed share of the remaining gap, whatever the frame's length. From -14
// towards -10 the first step is 4 * 0.07056, giving about -13.72. Speed falling from 1.0 towards
// 0.1 first drops to about 0.873, while rising from 0.1 towards 1.0 it first reaches about 0.354.
void TutorialManager::EaseCameraAndSpeed() {
    currentCameraY += (wantedCameraY - currentCameraY) * 0.07056f;
    host::Camera& camera = mainCamera ? *mainCamera : host_.camera;
    camera.position = {0.0f, currentCameraY};

    // Speeding up is quicker than slowing down.
    const float rate = wantedTimeScale > currentTimeScale ? 0.28224f : 0.14112f;
    currentTimeScale += (wantedTimeScale - currentTimeScale) * rate;
    host_.time.timeScale = currentTimeScale;
}

void TutorialManager::WatchBallReachingPlayer() {
    if (rally::state.lesson.currentTutorialPhase != "Table4" || hitTheBallBackTriggered || !playerCollider || !ballColider) return;
    if (!host_.physics.IsTouching(*ballColider, *playerCollider)) return;
    ForceTutorialTextOnMistake("hit the ball back!");
    // Contact can last many frames; without this flag the line and its sound would start again on
    // each of them. StartTutorial clears it.
    hitTheBallBackTriggered = true;
}

// Text and animator are each optional, and the sound plays even when both are absent.
void TutorialManager::ShowLine(const std::string& line) {
    if (tutorialText && tutorialText->text) tutorialText->text->text = line;
    if (tutorialText && tutorialText->animator) tutorialText->animator->Play("Line");
    PlayStepSound();
}

void TutorialManager::PlayStepSound() {
    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.tutorialNextStepSound, 1.0f);
}

void TutorialManager::ForceTutorialTextOnMistake(const std::string& mistake) { ShowLine(mistake); }

// The edges count as inside, and without both markers any point is allowed. With the "Move1" area,
// (3, -14.5) passes and (0, -14) does not. The first marker must be the lower left corner, or no
// point would pass.
bool TutorialManager::IsEntryPosInAllowedArea(Vec2 p) const {
    if (!moveRestricter1 || !moveRestricter2) return true;
    const Vec2 lo = moveRestricter1->WorldPosition();
    const Vec2 hi = moveRestricter2->WorldPosition();
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y;
}

// Pulls a point to the nearest spot in the area instead of refusing it: in the "Move1" area (4,
// -20) becomes (3, -19.5).
Vec2 TutorialManager::FixMovePosOnTutorial(Vec2 p) const {
    if (!moveRestricter1 || !moveRestricter2) return p;
    const Vec2 lo = moveRestricter1->WorldPosition();
    const Vec2 hi = moveRestricter2->WorldPosition();
    return {host::Clamp(p.x, lo.x, hi.x), host::Clamp(p.y, lo.y, hi.y)};
}

void TutorialManager::MissTarget() { host_.sequencer.Start("MissTargetAftermath", MissTargetAftermath()); }

// targetsBall is tested after the wait, since "Table2" may clear it during that second.
host::Sequence TutorialManager::MissTargetAftermath() {
    co_await host::WaitSeconds{1.0f};
    // The lesson may have moved on to the table meanwhile; its ball is not a practice ball.
    if (BallScript::instance->targetsBall) BallScript::instance->ResetBall("Practise", true);
}

host::Sequence TutorialManager::DashShotAftermath() {
    // Only the goal changes here; EaseCameraAndSpeed brings the game back to full speed over the
    // following frames.
    wantedTimeScale = 1.0f;
    co_await host::WaitSeconds{0.5f};
}
