// Every flight starts here: speed by who hits, the line test across the table, scoring.
#include <algorithm>
#include <cmath>

#include "progress/AudioManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"
#include "rally/PlayRules.h"
#include "rally/RallyEvents.h"
#include "rally/SuperVisionScript.h"

using host::Vec2;

// The step shrinks as the score grows, so difficulty climbs quickly at first: ten returns at
// scores below 10 add 0.25, ten at 50 or more add 0.15. A Demo build takes five times the step.
float BallScript::DifficultyStep(int score) {
    float step = 0.015f;
    if (score < 10) step = 0.025f;
    else if (score < 20) step = 0.023f;
    else if (score < 30) step = 0.021f;
    else if (score < 40) step = 0.019f;
    else if (score < 50) step = 0.017f;
    return rally::state.buildType == "Demo" ? step * 5.0f : step;
}

// The tutorial run starts gentle and plays at full speed from 5 points on.
static float TutorialRunFactor() {
    if (!rally::state.tutorialGameOn) return 1.0f;
    // Score 0 gives 0.5 and score 3 gives 0.8.
    return std::min(0.1f * static_cast<float>(rally::state.score) + 0.5f, 1.0f);
}

// Each call raises the difficulty, so it must run once per return. It must also run before speed
// is overwritten, since speed still holds the player's incoming shot.
float BallScript::OpponentReturnSpeed() {
    const int score = rally::state.score;
    // The farther the opponent had to move, and the harder the incoming shot, the softer the return.
    const float a = std::max(1.0f - 0.06f * Distance(enemyPosOnPlayerHit, rally::state.enemyTarget), 0.3f);
    const float b = std::max(1.0f - 0.02f * speed, 0.2f);
    const float c = std::min(0.05f * static_cast<float>(score) + 0.4f, 1.0f);
    scoreDifficultyMultiplier += DifficultyStep(score);
    // With 5 units moved, an incoming speed of 10, score 10 and a multiplier of 2 after the step:
    // 0.8 * 0.7 * 10 * 0.9 * 2 = 10.08. The floor of 5 applies before the tutorial factor, which
    // can halve it to 2.5.
    return std::max(b * a * 10.0f * c * scoreDifficultyMultiplier, 5.0f) * TutorialRunFactor();
}

float BallScript::PlayerShotSpeed(float speedi, bool& dashShot) const {
    // A speedi of 10 with a strength of 2 gives 8. The floors of 4 and 0.2 keep a weak swing or a
    // low stat from stopping the ball. The bonuses below multiply: super strength and a dash shot
    // together make 32.
    float s = std::max(speedi, 4.0f) * std::max(0.15f * rally::state.totalStrStat + 0.5f, 0.2f);
    if (rally::state.superStrTimer > 0.0f) s *= 2.0f;
    // The dash-shot lesson's shot is always a dash shot, and a stronger one.
    const rally::LessonGate& lesson = rally::state.lesson;
    const bool dashShotLesson = lesson.currentTutorialPhase == "DashShotShoot";
    // The lesson gate applies to both ways of earning a dash shot, so a recent dash alone is not
    // enough while it is closed.
    dashShot = (rally::state.timeSinceDashing < playrules::kDashShotWindow || dashShotLesson) &&
               lesson.ableToDashShotOnTutorial;
    if (dashShot) s *= dashShotLesson ? 2.0f * 1.2f : 2.0f;
    if (targetsBall) s *= 1.4f;
    return s * TutorialRunFactor();
}

void BallScript::ChooseOpponentAim(Vec2 meetingPoint) {
    AudioManager& audio = *AudioManager::instance;
    // OpponentReturnSpeed later measures how far the opponent moved to reach this point.
    rally::state.enemyTarget = meetingPoint;
    if (rally::state.robotActive) audio.PlayRequestedClip(audio.robotMoveSound1, 1.0f);
    // The aim widens with the score: a table width of 5 at score 3 gives k = 0.6 and aims from
    // -1.5 to 1.5. From score 7 the whole width is used.
    const float k = std::min(0.1f * static_cast<float>(rally::state.score) + 0.3f, 1.0f);
    const float w = rally::state.tableWidth * k * 0.5f;
    nextEnemyHit = {host_.runRandom.Range(-w, w), host_.runRandom.Range(-1.5f, 0.0f)};
    if (rally::state.superVisionTimer > 0.0f) {
        const Vec2 end = meetingPoint + (nextEnemyHit - meetingPoint).Normalized() * 10.0f;
        const Vec2 player = GameManager::instance->playfieldView.playerObject->WorldPosition();
        SuperVisionScript::instance->SetVisionDots(player, meetingPoint, end);
    }
}

void BallScript::ScorePoint(bool aroundTheNet) {
    // Raised first, because the checks, the text, the sound and the event below all read the new
    // score.
    rally::state.score = host::SaturatingAdd(rally::state.score, 1);  // the console may set any score
    if (rally::state.buildType == "Demo") GameManager::instance->DemoChange();
    // An exact match, so the robot is called when the score reaches 100 and not again at 101.
    if (rally::state.score == 100) GameManager::instance->SpawnRobotEnemy();
    GameManager::instance->UpdateScoreText();
    AudioManager::instance->ScoreSound(rally::state.score);
    if (aroundTheNet) aroundTheNetShot = true;
    host_.events.Emit(rally::PointScored{rally::state.score, aroundTheNet});
}

void BallScript::LaunchBall(Vec2 direction, float speedi, bool playerHit) {
    rally::LessonGate& lesson = rally::state.lesson;
    // Judged before the lesson's forcing, which moves it to a phase that may forbid shooting.
    const bool allowed = !playerHit || lesson.ableToShootOnTutorial;
    if (playerHit && lesson.tutorialOn) direction = lesson.hooks.forcePlayerShot(direction);
    // A refused launch leaves the current flight, the turn and the score untouched.
    if (!rally::state.ballInPlay || !allowed) return;
    GameManager& gm = *GameManager::instance;
    AudioManager& audio = *AudioManager::instance;

    if (!playerHit) {
        aroundTheNetShot = false;
        speed = OpponentReturnSpeed();
        // The more tired the player, the closer to the net the opponent meets the next ball.
        const float f = 1.0f - 2.0f * rally::state.fatiguePercentage;
        // At score 20 and fatigue 0.1, f is 0.8 and the range is 2.16 to 4. At fatigue 0.5 both
        // limits are on their floors, 1.6 and 3.
        const float lo = std::max((3.0f - 0.015f * static_cast<float>(rally::state.score)) * f, 1.6f);
        const float hi = std::max(5.0f * f, 3.0f);
        enemyHitY = host_.runRandom.Range(lo, hi);
        // The helper is what the player's next shot is tested against to find where the opponent
        // meets it.
        if (enemyPositionHelper) enemyPositionHelper->localPosition = {0.0f, enemyHitY};
    } else {
        posOnPlayerHit = gm.playfieldView.playerObject->WorldPosition();
        bool dashShot = false;
        const float s = PlayerShotSpeed(speedi, dashShot);
        enemyPosOnPlayerHit = gm.playfieldView.enemyObject->WorldPosition() + Vec2{0.0f, 0.5f};
        speed = s;
        if (dashShot) {
            if (speedParticles) speedParticles->animator->Play("Burst");
            audio.PlayRequestedClip(audio.fireBallSound, std::min(s / 15.0f, 1.0f));
        }
    }

    hitSurface = false;
    const Vec2 origin = Position();
    bool crossedEnemySide = false, crossedPlayerSide = false, foundMeetingPoint = false, crossedTarget = false;
    Vec2 enemySidePoint{}, playerSidePoint{}, meetingPoint{}, targetPoint{};
    // This relies on hits coming in order along the line: the first of each kind counts, and the
    // helper counts only once the enemy side has been crossed.
    for (const host::RaycastHit& hit : host_.physics.RaycastAll(origin, direction, 100.0f)) {
        if (targetsBall) {
            if (!crossedTarget && hit.object->tag == "ShootTarget") { crossedTarget = true; targetPoint = hit.point; }
            continue;
        }
        const std::string& name = hit.object->name;
        if (name == "EnemySide" && !crossedEnemySide) { crossedEnemySide = true; enemySidePoint = hit.point; }
        else if (name == "PlayerSide" && !crossedPlayerSide) { crossedPlayerSide = true; playerSidePoint = hit.point; }
        else if (playerHit && crossedEnemySide && !foundMeetingPoint && hit.object->tag == "EnemyPositionHelper") {
            foundMeetingPoint = true;
            meetingPoint = hit.point;
        }
    }

    if (targetsBall) host_.events.Emit(rally::PracticeShot{crossedTarget});
    // Runs before ScorePoint, so the width of the opponent's aim comes from the score before this
    // shot's point.
    if (foundMeetingPoint) ChooseOpponentAim(meetingPoint);

    if (targetsBall) {
        // Target practice: the ball lands on the target it crossed, or on the floor past a miss.
        currentTargetSurface = crossedTarget ? "ShootTarget" : "Ground";
        contactPoint = crossedTarget ? targetPoint : gm.playfieldView.playerObject->WorldPosition() + direction.Normalized() * 5.0f;
        goalHeight = crossedTarget ? tableHeight : groundHeight;
    } else if (!rally::state.playersTurn) {
        // The opponent always lands on the player's half; its aim lies inside it.
        contactPoint = crossedPlayerSide ? playerSidePoint : origin + direction;
        goalHeight = tableHeight;
        currentTargetSurface = "PlayerSide";
    } else if (!crossedEnemySide) {
        // Set before the game is ended, so that Update lets the opponent leave the ball alone and
        // the touchdown stays silent.
        rally::state.gameIsEnding = true;
        std::string cause;
        if (crossedPlayerSide) {
            contactPoint = playerSidePoint;
            goalHeight = tableHeight;
            currentTargetSurface = "PlayerSide";
            cause = "OwnSide";
        } else {
            contactPoint = origin + direction;
            goalHeight = groundHeight;
            currentTargetSurface = "Ground";
            cause = "Floor";
        }
        gm.EndGame(cause);
    } else {
        contactPoint = enemySidePoint;
        goalHeight = tableHeight;
        currentTargetSurface = "EnemySide";
        // Reaching the enemy side without crossing the player's own half means the ball went
        // around the net.
        ScorePoint(!crossedPlayerSide);
    }

    // Needs the final contact point: HeightAt divides by this length to draw the whole flight.
    originalDistanceToCurrentContact = Distance(origin, contactPoint);
    movingDirection = direction.Normalized();

    // Flipped after the branches above, which still need to know who was hitting. The sounds below
    // read the new value, so a turn that is no longer the player's means the player just hit.
    rally::state.playersTurn = !rally::state.playersTurn;
    if (!rally::state.playersTurn) {
        audio.RacketHitSounds();
        audio.BallHitSounds();
    } else {
        audio.EnemyHitSound(rally::state.robotActive);
    }
    if (targetsBall) rally::state.playersTurn = true;  // every practice ball is the player's
}
