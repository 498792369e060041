// What the console can read, set and call on the lesson and its targets.
#include "tutorial/TutorialManager.h"

// Exposes the lesson's state and actions to the console under the name "TutorialManager", then
// lets each attached target register itself. Values are registered as fields, plain calls as
// methods, and the timed sequences through the sequencer that runs them.
void TutorialManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "TutorialManager");
    TR_FIELDS(r, rally::state.lesson.currentTutorialPhase, rally::state.lesson.tutorialOn, tipStrings, ballDisappearPs, tutorialWorldStuff, tutorialUiStuff);
    TR_FIELDS(r, messageHolderAnimator, tutorialPhases, tutorialUpdatesOn);
    // Follows the same fallback as EaseCameraAndSpeed, so the console reads the camera that the
    // lesson actually moves.
    r.Field("mainCamera", [this] { return host::Value(mainCamera ? mainCamera->position : host_.camera.position); });
    TR_FIELDS(r, dotsAreaMovement, dotsAreaShooting, dotsAreaDashShot, dotsAreaTable);
    TR_FIELDS(r, moveTarget1, moveTarget2, moveTarget3, moveTarget4, moveTarget5, moveTarget6, moveTarget7);
    TR_FIELDS(r, moveTapGuide1, moveTapGuide2, moveTapGuide3, moveTapGuide4, moveTapGuide5, moveTapGuide6,
              moveTapGuide7);
    TR_FIELDS(r, shootTarget1, shootTarget2, shootTarget3, shootGuide1, shootGuide2, shootGuide3, shootGuide4);
    TR_FIELDS(r, tableTarget, tutorialText, moveRestricter1, moveRestricter2, tutorialBallPool, debugText);
    TR_FIELDS(r, playerCollider, ballColider);
    TR_FIELDS(r, timerPhase, wantedCameraY, currentCameraY, ableToMoveOnTutorial, ableToShootOnTutorial);
    TR_FIELDS(r, ableToDashOnTutorial, ableToDashShotOnTutorial, fixTutorialMovement, strictTutorialMovement);
    TR_FIELDS(r, dashRequiredTutorial, tutorialFailProofOn, wantedTimeScale, currentTimeScale);
    TR_FIELDS(r, hitTheBallBackTriggered, timeTakenOnTutorialStep);

    TR_METHOD(r, StartTutorial);
    TR_METHOD(r, ResetAllTutorialRelatedStuffToNormal);
    TR_METHOD(r, NextTutorialPhase);
    TR_METHOD(r, FinishTutorial);
    TR_METHOD(r, ForceTutorialTextOnMistake);
    // A point as its two coordinates.
    r.Method("IsEntryPosInAllowedArea", [this](float x, float y) { return IsEntryPosInAllowedArea({x, y}); });
    // Returns the clamped point; with either marker unset the point comes back unchanged.
    r.Method("FixMovePosOnTutorial", [this](float x, float y) { return FixMovePosOnTutorial({x, y}); });
    TR_METHOD(r, MissTarget);
    // These two return a host::Sequence, so they are registered along with the sequencer.
    TR_ORDER(r, host_.sequencer, DashShotAftermath);
    TR_ORDER(r, host_.sequencer, MissTargetAftermath);

    // Covers the targets attached so far; one attached after this call is not registered by it.
    for (TutorialTargetScript& t : targets_) t.Register(registry);
}
