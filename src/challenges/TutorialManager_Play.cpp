// What player control and the shots ask of the lesson: where a tap may walk, which swipes
// count, the aimed serve, and the slowed ball of the table lessons.
#include <algorithm>

#include "challenges/TutorialManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

using host::Vec2;

static bool IsTablePhase(const std::string& phase) {
    return phase == "Table2" || phase == "Table3" || phase == "Table4";
}

TutorialManager::TapRule TutorialManager::JudgeTap(Vec2 point, bool dashed) const {
    TapRule rule{point};
    if (fixTutorialMovement) rule.point = FixMovePosOnTutorial(point);
    const bool inArea = !strictTutorialMovement || IsEntryPosInAllowedArea(rule.point);
    rule.feedback = inArea && ableToMoveOnTutorial;
    rule.moves = rule.feedback && (!dashRequiredTutorial || dashed);
    return rule;
}

bool TutorialManager::AcceptsSwipe(Vec2 figure, Vec2 swipe, bool servePending) {
    const std::string& phase = currentTutorialPhase;
    if (!tutorialFailProofOn) {
        // Target practice starts every shot from the hand.
        return servePending || (phase != "Target1" && phase != "Target2");
    }
    const bool table = IsTablePhase(phase);
    const bool dashShot = phase == "DashShotShoot";
    if (!table && !dashShot) return true;
    for (const host::RaycastHit& hit : host_.physics.RaycastAll(figure, swipe, 100.0f)) {
        if (table && hit.object->name == "EnemySide") return true;
        if (dashShot && hit.object->tag == "ShootTarget") return true;
    }
    ForceTutorialTextOnMistake(table ? "aim at the table!" : "swipe up!");
    return false;
}

Vec2 TutorialManager::ForcePlayerShot(Vec2 direction) {
    if (currentTutorialPhase == "Table2") {
        // The first serve always reaches the opponent, who meets it on a fixed line.
        BallScript& ball = *BallScript::instance;
        ball.enemyHitY = 3.0f;
        if (ball.enemyPositionHelper) ball.enemyPositionHelper->localPosition = {0.0f, 3.0f};
        GameManager::enemyTarget = {0.0f, 3.0f};
        direction = Vec2{0.0f, 2.0f} - GameManager::instance->playfieldView.playerObject->WorldPosition();
        NextTutorialPhase();
    } else if (currentTutorialPhase == "Table4") {
        NextTutorialPhase();
    }
    return direction;
}

float TutorialManager::BallApproachFactor(Vec2 ballPos) const {
    if (!GameManager::playersTurn || !moveTarget7) return 1.0f;
    const float d = Distance(ballPos, moveTarget7->WorldPosition());
    if (currentTutorialPhase == "Table4") return std::min(d / 3.0f, 1.0f);
    if (currentTutorialPhase == "Table3") return std::min(d / 5.0f, 1.0f);
    return 1.0f;
}
