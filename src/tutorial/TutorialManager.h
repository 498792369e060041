#pragma once
#include <deque>
#include <string>
#include <vector>

#include "tutorial/TutorialTargetScript.h"
#include "host/Host.h"
#include "rally/GameState.h"
#include "rally/LessonGate.h"

// The guided first play: walk, dash, shoot at targets, dash into a shot, then serve and return
// one ball at the real table. It drives the lesson's phases, texts, camera and game speed, and
// the permission flags that player control and the shots read. What play reads and asks lives
// in the rally's LessonGate (rally::state.lesson); the names below refer into it.
class TutorialManager {
public:
    static inline TutorialManager* instance = nullptr;  // the live controller, set by its lifetime
    // ---- Class-wide: the launch's game-wide record starts them over ----

    // ---- Instance fields, in order ----
    std::vector<std::string>& tipStrings = rally::state.lesson.tipStrings;
    host::SceneObject* ballDisappearPs = nullptr;
    host::SceneObject* tutorialWorldStuff = nullptr;
    host::SceneObject* tutorialUiStuff = nullptr;
    host::SceneObject* messageHolderAnimator = nullptr;
    std::vector<std::string> tutorialPhases;
    bool tutorialUpdatesOn = false;
    host::Camera* mainCamera = nullptr;
    host::SceneObject* dotsAreaMovement = nullptr;
    host::SceneObject* dotsAreaShooting = nullptr;
    host::SceneObject* dotsAreaDashShot = nullptr;
    host::SceneObject* dotsAreaTable = nullptr;
    host::SceneObject* moveTarget1 = nullptr;
    host::SceneObject* moveTarget2 = nullptr;
    host::SceneObject* moveTarget3 = nullptr;
    host::SceneObject* moveTarget4 = nullptr;
    host::SceneObject* moveTarget5 = nullptr;
    host::SceneObject* moveTarget6 = nullptr;
    host::SceneObject* moveTarget7 = nullptr;
    host::SceneObject* moveTapGuide1 = nullptr;
    host::SceneObject* moveTapGuide2 = nullptr;
    host::SceneObject* moveTapGuide3 = nullptr;
    host::SceneObject* moveTapGuide4 = nullptr;
    host::SceneObject* moveTapGuide5 = nullptr;
    host::SceneObject* moveTapGuide6 = nullptr;
    host::SceneObject* moveTapGuide7 = nullptr;
    host::SceneObject* shootTarget1 = nullptr;
    host::SceneObject* shootTarget2 = nullptr;
    host::SceneObject* shootTarget3 = nullptr;
    host::SceneObject* shootGuide1 = nullptr;
    host::SceneObject* shootGuide2 = nullptr;
    host::SceneObject* shootGuide3 = nullptr;
    host::SceneObject* shootGuide4 = nullptr;
    host::SceneObject* tableTarget = nullptr;
    host::SceneObject* tutorialText = nullptr;
    float timerPhase = 0.0f;
    float wantedCameraY = 0.45f;
    float currentCameraY = 0.45f;
    host::SceneObject* moveRestricter1 = nullptr;
    host::SceneObject* moveRestricter2 = nullptr;
    bool& ableToMoveOnTutorial = rally::state.lesson.ableToMoveOnTutorial;
    bool& ableToShootOnTutorial = rally::state.lesson.ableToShootOnTutorial;
    bool& ableToDashOnTutorial = rally::state.lesson.ableToDashOnTutorial;
    bool& ableToDashShotOnTutorial = rally::state.lesson.ableToDashShotOnTutorial;
    bool fixTutorialMovement = false;
    bool strictTutorialMovement = false;
    bool& dashRequiredTutorial = rally::state.lesson.dashRequiredTutorial;
    bool tutorialFailProofOn = false;
    host::SceneObject* tutorialBallPool = nullptr;
    host::SceneObject* debugText = nullptr;
    host::SceneObject* playerCollider = nullptr;
    host::SceneObject* ballColider = nullptr;
    float wantedTimeScale = 1.0f;
    float currentTimeScale = 1.0f;
    bool hitTheBallBackTriggered = false;
    float timeTakenOnTutorialStep = 0.0f;

    explicit TutorialManager(host::Host& host);
    ~TutorialManager();
    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

    void Awake();   // creation hook: answers play's questions from here on
    void Update();  // every frame: the lesson while it runs, and the targets

    void StartTutorial();
    void ResetAllTutorialRelatedStuffToNormal(bool onLaunch);
    void NextTutorialPhase();
    void FinishTutorial();
    void ForceTutorialTextOnMistake(const std::string& mistake);
    bool IsEntryPosInAllowedArea(host::Vec2 entryPos) const;
    host::Vec2 FixMovePosOnTutorial(host::Vec2 entryPos) const;
    void MissTarget();
    host::Sequence DashShotAftermath();
    host::Sequence MissTargetAftermath();

    // Gives a scene object its target behaviour ("MoveTarget", "ShootTarget", "DashShotTarget").
    TutorialTargetScript& AttachTarget(host::SceneObject* object, const std::string& type);
    TutorialTargetScript* TargetOf(const host::SceneObject* object);

    // ---- What play asks of the lesson (see rally::LessonGate) ----
    using TapRule = rally::TapRule;
    // A lone tap where a dash is wanted moves nothing; unless a second tap follows, it gets the hint.
    TapRule JudgeTap(host::Vec2 point, bool dashed);
    // A swipe the lesson lets through; the fail-proof phases drop a wrong one with a hint.
    bool AcceptsSwipe(host::Vec2 figure, host::Vec2 swipe, bool servePending);
    // The serve at the table is aimed for the player, and the table phases advance on shots.
    host::Vec2 ForcePlayerShot(host::Vec2 direction);
    // The opponent's ball slows down as it nears the receiving spot in the table lessons.
    float BallApproachFactor(host::Vec2 ballPos) const;

    void Register(host::Registry& registry);

private:
    void SetUpPhase(const std::string& phase);
    void SetUpWalkingLessons(const std::string& phase);
    void SetUpShootingLessons(const std::string& phase);
    void SetUpTableLessons(const std::string& phase);
    void SetUpEnding(const std::string& phase);
    void ShowLine(const std::string& line);
    void PlayStepSound();
    void SetArea(host::Vec2 corner1, host::Vec2 corner2);
    void SetFlags(bool move, bool shoot, bool fix, bool strict, bool dashRequired);
    void ReachTarget(host::SceneObject* target);
    void MoveTapGuide(host::SceneObject* from, host::SceneObject* to, int state = 0);
    void PractiseBall(bool poof);
    void HideAllLessonObjects();
    void PointGuides();
    void EaseCameraAndSpeed();
    void RemindIdlePlayer();
    void HintAfterLoneTap();
    bool RoughlyAtShotTarget(host::Vec2 figure, host::Vec2 swipe) const;
    void WatchBallReachingPlayer();
    void AnswerPlay();
    void OpenOnStore(bool tutorialCompleted);
    void AfterDashFrame();
    void AfterPracticeShot(bool hitTarget);

    host::Host& host_;
    float loneTapTimer_ = 0.0f;  // a refused single tap waits this long for its second one
    std::deque<TutorialTargetScript> targets_;  // stable addresses for the contact handlers
};
