// What the console can read, set and call on the lesson and its targets.
#include "tutorial/TutorialManager.h"

using host::Vec2;

void TutorialManager::Register(host::Registry& r) {
    r.Field("TutorialManager.currentTutorialPhase", currentTutorialPhase);
    r.Field("TutorialManager.tutorialOn", tutorialOn);

    r.Field("TutorialManager.tipStrings", tipStrings);
    r.Field("TutorialManager.ballDisappearPs", ballDisappearPs);
    r.Field("TutorialManager.tutorialWorldStuff", tutorialWorldStuff);
    r.Field("TutorialManager.tutorialUiStuff", tutorialUiStuff);
    r.Field("TutorialManager.messageHolderAnimator", messageHolderAnimator);
    r.Field("TutorialManager.tutorialPhases", tutorialPhases);
    r.Field("TutorialManager.tutorialUpdatesOn", tutorialUpdatesOn);
    r.Field("TutorialManager.mainCamera", [this] {
        return host::Value(mainCamera ? mainCamera->position : host_.camera.position);
    });
    struct Named { const char* name; host::SceneObject*& ref; };
    const Named objects[] = {
        {"dotsAreaMovement", dotsAreaMovement}, {"dotsAreaShooting", dotsAreaShooting},
        {"dotsAreaDashShot", dotsAreaDashShot}, {"dotsAreaTable", dotsAreaTable},
        {"moveTarget1", moveTarget1}, {"moveTarget2", moveTarget2}, {"moveTarget3", moveTarget3},
        {"moveTarget4", moveTarget4}, {"moveTarget5", moveTarget5}, {"moveTarget6", moveTarget6},
        {"moveTarget7", moveTarget7},
        {"moveTapGuide1", moveTapGuide1}, {"moveTapGuide2", moveTapGuide2}, {"moveTapGuide3", moveTapGuide3},
        {"moveTapGuide4", moveTapGuide4}, {"moveTapGuide5", moveTapGuide5}, {"moveTapGuide6", moveTapGuide6},
        {"moveTapGuide7", moveTapGuide7},
        {"shootTarget1", shootTarget1}, {"shootTarget2", shootTarget2}, {"shootTarget3", shootTarget3},
        {"shootGuide1", shootGuide1}, {"shootGuide2", shootGuide2}, {"shootGuide3", shootGuide3},
        {"shootGuide4", shootGuide4}, {"tableTarget", tableTarget}, {"tutorialText", tutorialText},
        {"moveRestricter1", moveRestricter1}, {"moveRestricter2", moveRestricter2},
        {"tutorialBallPool", tutorialBallPool}, {"debugText", debugText},
        {"playerCollider", playerCollider}, {"ballColider", ballColider},
    };
    for (const Named& o : objects) r.Field(std::string("TutorialManager.") + o.name, o.ref);
    r.Field("TutorialManager.timerPhase", timerPhase);
    r.Field("TutorialManager.wantedCameraY", wantedCameraY);
    r.Field("TutorialManager.currentCameraY", currentCameraY);
    r.Field("TutorialManager.ableToMoveOnTutorial", ableToMoveOnTutorial);
    r.Field("TutorialManager.ableToShootOnTutorial", ableToShootOnTutorial);
    r.Field("TutorialManager.ableToDashOnTutorial", ableToDashOnTutorial);
    r.Field("TutorialManager.ableToDashShotOnTutorial", ableToDashShotOnTutorial);
    r.Field("TutorialManager.fixTutorialMovement", fixTutorialMovement);
    r.Field("TutorialManager.strictTutorialMovement", strictTutorialMovement);
    r.Field("TutorialManager.dashRequiredTutorial", dashRequiredTutorial);
    r.Field("TutorialManager.tutorialFailProofOn", tutorialFailProofOn);
    r.Field("TutorialManager.wantedTimeScale", wantedTimeScale);
    r.Field("TutorialManager.currentTimeScale", currentTimeScale);
    r.Field("TutorialManager.hitTheBallBackTriggered", hitTheBallBackTriggered);
    r.Field("TutorialManager.timeTakenOnTutorialStep", timeTakenOnTutorialStep);

    r.Method("TutorialManager.StartTutorial", [this] { StartTutorial(); });
    r.Method("TutorialManager.ResetAllTutorialRelatedStuffToNormal",
             [this](bool onLaunch) { ResetAllTutorialRelatedStuffToNormal(onLaunch); });
    r.Method("TutorialManager.NextTutorialPhase", [this] { NextTutorialPhase(); });
    r.Method("TutorialManager.FinishTutorial", [this] { FinishTutorial(); });
    r.Method("TutorialManager.ForceTutorialTextOnMistake",
             [this](std::string mistake) { ForceTutorialTextOnMistake(mistake); });
    r.Method("TutorialManager.IsEntryPosInAllowedArea", [this](float x, float y) { return IsEntryPosInAllowedArea({x, y}); });
    r.Method("TutorialManager.FixMovePosOnTutorial", [this](float x, float y) { return FixMovePosOnTutorial({x, y}); });
    r.Method("TutorialManager.MissTarget", [this] { MissTarget(); });
    r.Method("TutorialManager.DashShotAftermath",
             [this] { host_.sequencer.Start("DashShotAftermath", DashShotAftermath()); });
    r.Method("TutorialManager.MissTargetAftermath",
             [this] { host_.sequencer.Start("MissTargetAftermath", MissTargetAftermath()); });

    // One set of fields per target, named by its object.
    for (TutorialTargetScript& t : targets_) {
        const std::string prefix = "TutorialTargetScript." + t.Object()->name + ".";
        r.Field(prefix + "used", t.used);
        r.Field(prefix + "type", t.type);
        r.Field(prefix + "animaattori", t.animaattori);
        r.Field(prefix + "bounced", t.bounced);
    }
}
