// The opponent: it walks to where it will meet the ball, swings as the ball comes, and gives
// way to the robot at the hundredth point.
#include "progress/AudioManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

using host::Vec2;

static constexpr float kEnemyWalkSpeed = 2.5f;
static constexpr float kRobotWalkSpeed = 5.0f;

void GameManager::UpdateEnemyMovement() {
    // The figure stands half a unit behind its meeting point.
    modifierEnemyTarget = enemyTarget + Vec2{0.0f, 0.5f};
    const float v = robotActive ? kRobotWalkSpeed : kEnemyWalkSpeed;
    enemyObject->localPosition = host::LerpClamped(enemyObject->localPosition, modifierEnemyTarget, v * host_.time.deltaTime);
}

void GameManager::UpdateEnemyAnimation() {
    if (!gameOn || robotActive) return;
    const Vec2 pos = enemyObject->localPosition;
    if (enemyAnimator && enemyAnimator->animator) {
        int state = Distance(pos, modifierEnemyTarget) > 0.5f ? 1 : 0;
        const BallScript& ball = *BallScript::instance;
        if (!playersTurn && !gameIsEnding && ball.ballObject->ActiveInHierarchy() &&
            Distance(ball.ballObject->localPosition, pos) < 3.0f)
            state = 2;
        enemyAnimator->animator->SetState(state);
    }
    enemyObject->localScale = {enemyTarget.x <= pos.x ? 1.0f : -1.0f, 1.0f};
}

void GameManager::SpawnRobotEnemy() {
    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.robotSpawnSound, 1.0f);
    robotActive = true;
    if (enemyAnimator) enemyAnimator->SetActive(false);
    if (robotAnimator) robotAnimator->SetActive(true);
}

void GameManager::RobotEnemyHit() {
    if (!robotAnimator || !robotAnimator->animator) return;
    robotAnimator->animator->SetState(robotAnimator->animator->state == 0 ? 1 : 0);
}

void GameManager::DespawnRobot() {
    robotActive = false;
    if (enemyAnimator) enemyAnimator->SetActive(true);
    if (robotAnimator) robotAnimator->SetActive(false);
}

void GameManager::RegisterOpponent(host::Registrar& r) {
    TR_FIELDS(r, nextChange, nextRacket, nextBall, nextPlayer, nextMap, enemyBlink, tableEnemySideCollider);
    TR_FIELDS(r, tablePlayerSideCollider);

    TR_METHOD(r, SpawnRobotEnemy);
    TR_METHOD(r, RobotEnemyHit);
    TR_METHOD(r, DespawnRobot);
}
