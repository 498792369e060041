// The lesson's phases in play order: each one's line, flags, objects, camera and walking area.
#include <algorithm>

#include "tutorial/TutorialManager.h"
#include "host/SceneEdits.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

using host::SceneObject;
using host::Vec2;

using host::Show;
// Moves the lesson from phase to phase and dresses the scene for each one. NextTutorialPhase finds
// the current name in tutorialPhases, stores its successor and hands it to SetUpPhase, which
// offers it to four setup methods; each acts on the names it knows and ignores the rest. A setup
// states mostly what differs from the phase before, such as hiding the previous guide, so the
// phases rely on being played in the order written here. They advance through the timer, the dash
// and shot events, and other calls to NextTutorialPhase.
static void SetState(SceneObject* o, int state) { host::SetAnimState(o, state); }

static void ShowInState(SceneObject* o, int state) {
    Show(o, true);
    SetState(o, state);
}

void TutorialManager::NextTutorialPhase() {
    // Idle time and a pending lone tap belong to the old phase; carried over, they could bring up
    // a hint too early in the new one.
    timeTakenOnTutorialStep = 0.0f;
    loneTapTimer_ = 0.0f;
    // The search stops at the first match, so names must be unique: a repeated one would send the
    // lesson back to the entry after its first occurrence.
    const auto it = std::find(tutorialPhases.begin(), tutorialPhases.end(), rally::state.lesson.currentTutorialPhase);
    // Outside the lesson ("Completed") or at its last phase there is nothing to advance to.
    if (it == tutorialPhases.end() || it + 1 == tutorialPhases.end()) return;
    rally::state.lesson.currentTutorialPhase = *(it + 1);
    SetUpPhase(rally::state.lesson.currentTutorialPhase);
}

// The ending goes last because phase refers to the stored current phase, which FinishTutorial
// changes to "Completed" during "Finish"; no other setup gets to see the changed name.
void TutorialManager::SetUpPhase(const std::string& phase) {
    SetUpWalkingLessons(phase);
    SetUpShootingLessons(phase);
    SetUpTableLessons(phase);
    SetUpEnding(phase);
}

// Sets five rules at once so that none lingers from the phase before. The two dash permissions and
// tutorialFailProofOn are not among them and carry over.
void TutorialManager::SetFlags(bool move, bool shoot, bool fix, bool strict, bool dashRequired) {
    ableToMoveOnTutorial = move;
    ableToShootOnTutorial = shoot;
    fixTutorialMovement = fix;
    strictTutorialMovement = strict;
    dashRequiredTutorial = dashRequired;
}

// corner1 must be the lower left and corner2 the upper right, as the area checks compare against
// them in that order.
void TutorialManager::SetArea(Vec2 corner1, Vec2 corner2) {
    if (moveRestricter1) moveRestricter1->SetWorldPosition(corner1);
    if (moveRestricter2) moveRestricter2->SetWorldPosition(corner2);
}

// A reached walk target stops listening and shows that it was reached.
void TutorialManager::ReachTarget(SceneObject* target) {
    if (!target) return;
    if (target->collider) target->collider->enabled = false;
    SetState(target, 2);
}

void TutorialManager::MoveTapGuide(SceneObject* from, SceneObject* to, int state) {
    Show(from, false);
    ShowInState(to, state);
}

void TutorialManager::PractiseBall(bool poof) { BallScript::instance->ResetBall("Practise", poof); }

void TutorialManager::SetUpWalkingLessons(const std::string& phase) {
    if (phase == "Welcome") {
        ShowLine("welcome!");
        SetFlags(false, false, false, false, false);
        // Nothing is asked of the player here, so the timer moves the lesson on.
        timerPhase = 2.0f;
    } else if (phase == "Move1") {
        ShowLine("tap to move");
        SetState(dotsAreaMovement, 1);
        SetFlags(true, false, true, false, false);
        Show(moveTarget1, true);
        Show(moveTapGuide1, true);
        SetArea({-3.0f, -19.5f}, {3.0f, -14.5f});
    } else if (phase == "Move2") {
        // Flags and walking area stay as "Move1" set them, here and in "Move3".
        ShowLine("follow the targets");
        ReachTarget(moveTarget1);
        Show(moveTarget2, true);
        MoveTapGuide(moveTapGuide1, moveTapGuide2);
    } else if (phase == "Move3") {
        // The sound plays alone, so the previous line stays on screen.
        PlayStepSound();
        ReachTarget(moveTarget2);
        Show(moveTarget3, true);
        MoveTapGuide(moveTapGuide2, moveTapGuide3);
    } else if (phase == "Dash") {
        ShowLine("double tap to dash");
        SetState(dotsAreaMovement, 0);
        SetState(dotsAreaShooting, 1);
        ableToDashOnTutorial = true;
        SetFlags(true, false, false, true, true);
        ReachTarget(moveTarget3);
        Show(moveTarget4, true);
        // The area begins at -13.5, one unit above the top of the old one at -14.5, so no spot in
        // the old area counts as inside the new one.
        SetArea({-3.0f, -13.5f}, {3.0f, -10.5f});
        MoveTapGuide(moveTapGuide3, moveTapGuide4, 1);
    }
}

void TutorialManager::SetUpShootingLessons(const std::string& phase) {
    if (phase == "Target1") {
        ShowLine("swipe to shoot");
        PractiseBall(true);
        // No new area is set, so the one from "Dash" still applies while the player learns to
        // shoot.
        SetFlags(true, true, true, false, false);
        wantedCameraY = -10.0f;
        ReachTarget(moveTarget4);
        ShowInState(shootTarget1, 1);
        Show(moveTapGuide4, false);
        ShowInState(shootGuide1, 2);
    } else if (phase == "Target2") {
        ShowLine("add power with a longer swipe");
        PractiseBall(true);
        Show(shootTarget1, false);
        ShowInState(shootTarget2, 1);
        MoveTapGuide(shootGuide1, shootGuide2, 3);
    } else if (phase == "DashShotDash") {
        ShowLine("dash into a shot..");
        SetState(dotsAreaShooting, 0);
        SetState(dotsAreaDashShot, 1);
        BallScript::instance->ResetBall("Hide", true);
        SetFlags(true, false, false, true, true);
        Show(shootTarget2, false);
        ShowInState(shootTarget3, 2);
        Show(moveTarget5, true);
        SetArea({-1.0f, -9.5f}, {1.0f, -7.5f});
        ShowInState(moveTapGuide5, 1);
        Show(shootGuide2, false);
    } else if (phase == "DashShotShoot") {
        ShowLine("..to add even more power!");
        wantedTimeScale = 0.1f;  // slow motion until the shot is away
        // SetFlags leaves this on, so it carries past the shot; "GoodLuck" switches it off.
        tutorialFailProofOn = true;
        PractiseBall(false);
        SetFlags(false, true, false, false, false);
        ableToDashShotOnTutorial = true;
        SetState(shootTarget3, 4);
        Show(moveTarget5, false);
        wantedCameraY = -8.0f;
        Show(moveTapGuide5, false);
        ShowInState(shootGuide3, 2);
    } else if (phase == "DashShotAftermath") {
        SetFlags(false, false, false, false, false);
        Show(shootGuide3, false);
        // The sequence lifts the slow motion that "DashShotShoot" asked for.
        host_.sequencer.Start("DashShotAftermath", DashShotAftermath());
    }
}

void TutorialManager::SetUpTableLessons(const std::string& phase) {
    GameManager& gm = *GameManager::instance;
    if (phase == "Table1") {
        ShowLine("amazing!");
        SetState(dotsAreaDashShot, 0);
        SetState(dotsAreaTable, 1);
        BallScript::instance->ResetBall("Hide", true);
        SetFlags(true, false, false, true, false);
        Show(moveTarget6, true);
        Show(shootTarget3, false);
        wantedCameraY = -6.0f;
        SetArea({-3.0f, -6.5f}, {3.0f, -1.5f});
        Show(moveTapGuide6, true);
    } else if (phase == "Table2") {
        ShowLine("serve at the table");
        PractiseBall(false);
        // Ends target practice. A MissTargetAftermath still waiting from an earlier miss sees this
        // and leaves the table ball alone.
        BallScript::instance->targetsBall = false;
        gm.playerTarget = {-1.1f, -4.0f};
        SetFlags(false, true, false, false, false);
        tutorialFailProofOn = true;
        ReachTarget(moveTarget6);
        Show(moveTapGuide6, false);
        Show(tableTarget, true);
        wantedCameraY = 0.45f;  // the normal view
        ShowInState(shootGuide4, 3);
        gm.playfieldView.playerObject->localScale = {-1.0f, 1.0f};
    } else if (phase == "Table3") {
        ShowLine("move into position");
        SetState(tableTarget, 1);
        Show(shootGuide4, false);
        // The other movement rules are already off from "Table2", so only moving and shooting
        // trade places here, and trade back in "Table4".
        ableToMoveOnTutorial = true;
        ableToShootOnTutorial = false;
        // Same height as the serving spot but on the other side, from x -1.1 to 1.1, so the player
        // has 2.2 units to cross.
        if (moveTarget7) moveTarget7->SetWorldPosition({1.1f, -4.0f});
        Show(moveTarget7, true);
        Show(moveTapGuide7, true);
    } else if (phase == "Table4") {
        ShowLine("get ready to hit the ball back!");
        // Settles the figure on the target's own position, since contact can happen at its edge
        // and moving is switched off just below.
        if (moveTarget7) gm.playerTarget = moveTarget7->WorldPosition();
        ReachTarget(moveTarget7);
        Show(moveTapGuide7, false);
        ableToMoveOnTutorial = false;
        ableToShootOnTutorial = true;
    }
}

void TutorialManager::SetUpEnding(const std::string& phase) {
    GameManager& gm = *GameManager::instance;
    if (phase == "GoodLuck") {
        ShowLine("well done!");
        // tutorialUpdatesOn stays set, so Update still runs the countdowns that lead through
        // "GoodLuck2" to "Finish".
        rally::state.lesson.tutorialOn = false;
        tutorialFailProofOn = false;
        // From here a quit no longer wipes the progress: the lesson counts as done.
        host_.prefs.SetInt("TutorialCompleted", 1);
        BallScript::instance->tutorialEndEaser = 0.5f;
        timerPhase = 1.0f;
        ableToMoveOnTutorial = true;
    } else if (phase == "GoodLuck2") {
        ShowLine("good luck!");
        timerPhase = 1.0f;
    } else if (phase == "Finish") {
        Show(gm.hudView.ingameScreen, true);
        // The in-game display was hidden at the start of the lesson; the net is animated in only
        // if its time has not run out.
        if (rally::state.safetyNetTimer > 0.0f) gm.HandleSafetyNetAnimations("Show");
        tutorialFailProofOn = false;
        Show(tableTarget, false);
        ableToMoveOnTutorial = true;
        Show(shootGuide4, false);
        // Stops the lesson's updates and restores normal speed, camera and permissions.
        FinishTutorial();
    }
}
