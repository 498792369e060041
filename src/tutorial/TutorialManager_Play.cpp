// What player control and the shots ask of the lesson: where a tap may walk, which swipes
// count, the aimed serve, and the slowed ball of the table lessons.
#include <algorithm>
#include <cmath>

#include "tutorial/TutorialManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

using host::Vec2;

static bool IsTablePhase(const std::string& phase) {
    return phase == "Table2" || phase == "Table3" || phase == "Table4";
}

TutorialManager::TapRule TutorialManager::JudgeTap(Vec2 point, bool dashed) {
    TapRule rule{point};
    if (fixTutorialMovement) rule.point = FixMovePosOnTutorial(point);
    const bool inArea = !strictTutorialMovement || IsEntryPosInAllowedArea(rule.point);
    rule.feedback = inArea && ableToMoveOnTutorial;
    rule.moves = rule.feedback && (!dashRequiredTutorial || dashed);
    // Longer than a double tap's gap (0.45 s): the first of two taps gets no hint.
    if (dashRequiredTutorial && !dashed) loneTapTimer_ = 0.5f;
    return rule;
}

void TutorialManager::HintAfterLoneTap() {
    if (loneTapTimer_ <= 0.0f) return;
    loneTapTimer_ -= host_.time.deltaTime;
    if (loneTapTimer_ <= 0.0f && dashRequiredTutorial) ForceTutorialTextOnMistake("double tap to dash");
}

bool TutorialManager::RoughlyAtShotTarget(Vec2 figure, Vec2 swipe) const {
    // Within 25 degrees of the line to the target: a finger's swipe is never exact.
    if (!shootTarget3 || swipe.Length() <= 0.0f) return false;
    const Vec2 to = shootTarget3->WorldPosition() - figure;
    if (to.Length() <= 0.0f) return false;
    return Dot(swipe.Normalized(), to.Normalized()) >= std::cos(25.0f * 3.14159265f / 180.0f);
}

bool TutorialManager::AcceptsSwipe(Vec2 figure, Vec2 swipe, bool servePending) {
    const std::string& phase = rally::state.lesson.currentTutorialPhase;
    if (!tutorialFailProofOn) {
        // Target practice starts every shot from the hand.
        return servePending || (phase != "Target1" && phase != "Target2");
    }
    const bool table = IsTablePhase(phase);
    const bool dashShot = phase == "DashShotShoot";
    if (!table && !dashShot) return true;
    if (dashShot && RoughlyAtShotTarget(figure, swipe)) return true;
    for (const host::RaycastHit& hit : host_.physics.RaycastAll(figure, swipe, 100.0f)) {
        if (table && hit.object->name == "EnemySide") return true;
        if (dashShot && hit.object->tag == "ShootTarget") return true;
    }
    ForceTutorialTextOnMistake(table ? "aim at the table!" : "swipe up!");
    return false;
}

Vec2 TutorialManager::ForcePlayerShot(Vec2 direction) {
    if (rally::state.lesson.currentTutorialPhase == "Table2") {
        // The first serve always reaches the opponent, who meets it on a fixed line.
        BallScript& ball = *BallScript::instance;
        ball.enemyHitY = 3.0f;
        if (ball.enemyPositionHelper) ball.enemyPositionHelper->localPosition = {0.0f, 3.0f};
        rally::state.enemyTarget = {0.0f, 3.0f};
        direction = Vec2{0.0f, 2.0f} - GameManager::instance->playfieldView.playerObject->WorldPosition();
        NextTutorialPhase();
    } else if (rally::state.lesson.currentTutorialPhase == "Table4") {
        NextTutorialPhase();
    } else if (rally::state.lesson.currentTutorialPhase == "DashShotShoot") {
        // A swipe roughly at the target is taken the rest of the way there.
        const Vec2 figure = GameManager::instance->playfieldView.playerObject->WorldPosition();
        if (RoughlyAtShotTarget(figure, direction))
            direction = (shootTarget3->WorldPosition() - figure).Normalized() * direction.Length();
    }
    return direction;
}

float TutorialManager::BallApproachFactor(Vec2 ballPos) const {
    if (!rally::state.playersTurn || !moveTarget7) return 1.0f;
    const float d = Distance(ballPos, moveTarget7->WorldPosition());
    if (rally::state.lesson.currentTutorialPhase == "Table4") return std::min(d / 3.0f, 1.0f);
    if (rally::state.lesson.currentTutorialPhase == "Table3") return std::min(d / 5.0f, 1.0f);
    return 1.0f;
}
