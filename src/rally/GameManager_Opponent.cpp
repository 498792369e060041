// The opponent: it walks to where it will meet the ball, swings as the ball comes, and gives
// way to the robot at the hundredth point; and the demo build's showcase of the catalogue.
#include <algorithm>

#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

using rally::state;

using host::Vec2;

// These are rates, not units per second: each frame covers this share of the remaining gap, so the
// figure slows as it arrives. At 60 frames a second 2.5 covers about 4% of the gap per frame and
// the robot's 5 about 8%.
static constexpr float kEnemyWalkSpeed = 2.5f;
static constexpr float kRobotWalkSpeed = 5.0f;

void GameManager::UpdateEnemyMovement() {
    // The figure stands half a unit behind its meeting point.
    modifierEnemyTarget = state.enemyTarget + Vec2{0.0f, 0.5f};
    const float v = state.robotActive ? kRobotWalkSpeed : kEnemyWalkSpeed;
    Vec2& enemyAt = playfieldView.enemyObject->localPosition;
    // The clamp keeps a long frame from overshooting: from 0.4 s on, or 0.2 s for the robot, the
    // figure lands exactly on its target.
    enemyAt = host::LerpClamped(enemyAt, modifierEnemyTarget, v * host_.time.deltaTime);
}

void GameManager::UpdateEnemyAnimation() {
    // The robot's pose is changed by RobotEnemyHit instead.
    if (!state.gameOn || state.robotActive) return;
    const Vec2 pos = playfieldView.enemyObject->localPosition;
    if (playfieldView.enemyAnimator && playfieldView.enemyAnimator->animator) {
        // Pose 1 is for a figure still more than half a unit from its place, 0 for one that has
        // arrived. The swing, 2, overrides both, so a figure still walking swings once the ball is
        // within 3 units on its turn.
        int pose = Distance(pos, modifierEnemyTarget) > 0.5f ? 1 : 0;
        const BallScript& ball = *BallScript::instance;
        if (!state.playersTurn && !state.gameIsEnding && ball.ballObject->ActiveInHierarchy() &&
            Distance(ball.ballObject->localPosition, pos) < 3.0f)
            pose = 2;
        playfieldView.enemyAnimator->animator->SetState(pose);
    }
    playfieldView.enemyObject->localScale = {state.enemyTarget.x <= pos.x ? 1.0f : -1.0f, 1.0f};
}

// Only the visible figure is swapped: enemyObject keeps moving, now at the robot's rate. StartRun
// undoes this except for a continue, which keeps the robot.
void GameManager::SpawnRobotEnemy() {
    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.robotSpawnSound, 1.0f);
    state.robotActive = true;
    if (playfieldView.enemyAnimator) playfieldView.enemyAnimator->SetActive(false);
    if (playfieldView.robotAnimator) playfieldView.robotAnimator->SetActive(true);
}

void GameManager::RobotEnemyHit() {
    if (!playfieldView.robotAnimator || !playfieldView.robotAnimator->animator) return;
    // Alternates between states 0 and 1 on successive hits; any other state goes back to 0.
    playfieldView.robotAnimator->animator->SetState(playfieldView.robotAnimator->animator->state == 0 ? 1 : 0);
}

void GameManager::DespawnRobot() {
    state.robotActive = false;
    if (playfieldView.enemyAnimator) playfieldView.enemyAnimator->SetActive(true);
    if (playfieldView.robotAnimator) playfieldView.robotAnimator->SetActive(false);
}

void GameManager::RegisterOpponent(host::Registrar& r) {
    TR_FIELDS(r, nextChange, nextRacket, nextBall, nextPlayer, nextMap);

    TR_METHOD(r, SpawnRobotEnemy);
    TR_METHOD(r, RobotEnemyHit);
    TR_METHOD(r, DespawnRobot);
    TR_METHOD(r, DemoChange);
}

void GameManager::DemoChange() {
    // Racket, ball, character, map in turn, each walking its whole list and starting over.
    int* const next[] = {&nextRacket, &nextBall, &nextPlayer, &nextMap};
    const std::string* const keys[] = {&DataManager::selectedRacketPref, &DataManager::selectedBallPref,
                                       &DataManager::selectedCharacterPref, &DataManager::selectedMapsPref};
    // The console can set nextChange to any number, and one outside 0 to 3 would read past both
    // arrays.
    const int kind = std::clamp(nextChange, 0, 3);
    int& index = *next[kind];
    // With three items the index goes 0, 1, 2, 0. An empty list gives 0, and a negative index set
    // from the console is raised to at least 0.
    index = index + 1 < state.collection.hooks.showcaseCount(kind) ? std::max(index + 1, 0) : 0;
    host_.prefs.SetInt(*keys[kind], index);
    // The choice is stored first, because wearSelection is given no index.
    state.collection.hooks.wearSelection();
    nextChange = (kind + 1) % 4;
}
