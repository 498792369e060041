/*
 * Moves the ball frame by frame and decides what ends a flight: a touchdown, the opponent's
 * return, the safety net or the end of the game. LaunchBall sets the contact point, the flight's
 * length, the direction and the turn; Update then reads them each frame until the next launch. The
 * shared playersTurn flag tells which way the ball is expected to travel and who must meet it.
 * ResetBall hides the ball, which stops its flight, and BallGoesLive puts it at the player again.
 */
#include "rally/BallScript.h"

#include <algorithm>
#include <cmath>

#include "progress/AudioManager.h"
#include "rally/GameManager.h"
#include "rally/PlayRules.h"

using host::Vec2;

BallScript::BallScript(host::Host& host) : host_(host) { instance = this; }

void BallScript::Awake() {
    enemyHitY = host_.random.Range(3.0f, 5.0f);
    if (enemyPositionHelper) enemyPositionHelper->localPosition = {0.0f, enemyHitY};
}

// A straight blend from hittingHeight at the launch to goalHeight at the contact point. With
// heights 2 and 0.5 and a flight of 6, distance 3 gives 1.25. Past the contact point the distance
// grows again, and that makes the ball rise after its bounce.
float BallScript::HeightAt(float d) const {
    const float h = goalHeight + (hittingHeight - goalHeight) * d / originalDistanceToCurrentContact;
    if (std::isnan(h)) return 0.0f;  // a flight of zero length
    // The cap also catches the infinity that a zero-length flight gives once the ball has left its
    // contact point.
    return std::min(h, 2.0f);
}

void BallScript::UpdateHeight() {
    currentHeight = HeightAt(Distance(Position(), contactPoint));
    if (airborneGraphics) airborneGraphics->localPosition = {0.0f, currentHeight};
    if (ballToScale) {
        const float s = host::Clamp(currentHeight + 0.25f, 0.5f, 1.15f);
        ballToScale->localScale = {s, s};
    }
}

void BallScript::ShowLanding() {
    if (!landingMarker) return;
    const bool flying = ballObject && ballObject->ActiveInHierarchy() && !hitSurface && !rally::state.gameOpeningInProgress;
    if (landingMarker->ActiveSelf() != flying) landingMarker->SetActive(flying);
    landingMarker->localPosition = contactPoint;
}

void BallScript::Update() {
    // Runs before the test for a shown ball, so that the marker is hidden along with it.
    ShowLanding();
    if (!ballObject || !ballObject->ActiveInHierarchy()) return;
    const float dt = host_.time.deltaTime;
    GameManager& gm = *GameManager::instance;

    if (colliderHolderObject) {
        const float s = host::Clamp(Position().Length(), 0.5f, 1.0f);
        colliderHolderObject->localScale = {s, s};
    }

    // The table lessons hold the opponent's ball back until the player is there to meet it.
    const float approach = rally::state.lesson.hooks.ballApproachFactor(Position());
    const float m =
        playrules::FlightSpeedFactor(rally::state.superBallSpeedTimer > 0.0f, rally::state.superBallSlowTimer > 0.0f);
    // The next step is worked out here but stored further down: the touchdown test and the drawn
    // height still use the position before this frame's move.
    const playrules::Flight next = playrules::FlightStep(Flight(), approach * m, rally::state.gameOpeningInProgress, dt);

    const bool touchedDown = rally::state.playersTurn ? Position().y <= contactPoint.y : Position().y >= contactPoint.y;
    // The test stays true in the frames after the touchdown; BallHitsSurface drops the repeats
    // through hitSurface.
    if (touchedDown) BallHitsSurface();

    UpdateHeight();

    speed = next.speed;
    tutorialEndEaser = next.tutorialEase;
    continueGameHelper = next.resumeEase;
    ballObject->localPosition = next.position;

    // Practice balls have neither an opponent nor bounds that end the game.
    if (targetsBall) return;

    const Vec2 p = Position();
    if (rally::state.playersTurn) {
        if (!playrules::OutPastPlayer(p, bottomDeathZone, sideDeathZone) || !rally::state.gameOn) return;
        if (rally::state.safetyNetActive) {
            // The net sends it back toward the table's centre as if the player had returned it.
            LaunchBall(Vec2{0.0f, 0.0f} - p, std::min(static_cast<float>(rally::state.score) + 25.0f, 150.0f), true);
            gm.SafetyNetUsed();
        } else {
            gm.EndGame("Bounds");
        }
    } else if (p.y > enemyHitY && !rally::state.gameIsEnding) {
        // The return hands the turn to the player, so this happens once per flight. A shot that
        // has already lost the game is not played back.
        OpponentReturns();
    }
}

void BallScript::OpponentReturns() {
    GameManager& gm = *GameManager::instance;
    // The queued table change comes before the launch, whose line test looks for the table's
    // sides.
    if (rally::state.normalTableQueued) gm.HandleTableSize("Normal");
    if (rally::state.robotActive) gm.RobotEnemyHit();
    else if (gm.playfieldView.enemyHandsAnimator) gm.playfieldView.enemyHandsAnimator->animator->SetTrigger("Hit");
    // The table lessons send every return to the receiving spot.
    const bool lesson = rally::state.lesson.currentTutorialPhase.find("Table") != std::string::npos;
    // LaunchBall wants a direction, hence the subtraction. The 5 has no effect, because an
    // opponent's speed comes from OpponentReturnSpeed.
    LaunchBall((lesson ? Vec2{1.1f, -4.0f} : nextEnemyHit) - Position(), 5.0f, false);
}

void BallScript::BallHitsSurface() {
    if (hitSurface) return;
    // Marked before the early return, so the touchdown of a losing shot is also counted once,
    // though without flash or sound.
    hitSurface = true;
    if (rally::state.gameIsEnding) return;
    if (currentTargetSurface == "EnemySide") {
        if (enemySideFlash) enemySideFlash->animator->Play("Flash");
        if (aroundTheNetShot && aroundTheNetAnimation)
            aroundTheNetAnimation->animator->Play(posOnPlayerHit.x > 0.0f ? "AroundTheNetFlash1" : "AroundTheNetFlash");
    } else if (currentTargetSurface == "PlayerSide") {
        if (playerSideFlash) playerSideFlash->animator->Play("Flash");
    }
    AudioManager::instance->BounceSounds();
}

void BallScript::ResetBall(const std::string& info, bool poof) {
    aroundTheNetShot = false;
    if (info == "Practise") rally::state.gameOpeningInProgress = true;
    // The burst is placed before the ball is hidden, while its graphics still stand where it was
    // last seen.
    if (poof) {
        if (disappearParticles && airborneGraphics) {
            disappearParticles->SetWorldPosition(airborneGraphics->WorldPosition());
            disappearParticles->animator->Play("Burst");
        }
        AudioManager::instance->PlayRequestedClip(AudioManager::instance->ballDisappearSound, 0.2f);
    }
    GameManager& gm = *GameManager::instance;
    if (gm.playfieldView.ballInHand) gm.playfieldView.ballInHand->SetActive(true);
    if (ballTrail && ballTrail->trail) { ballTrail->trail->emitting = false; ++ballTrail->trail->clears; }
    goalHeight = currentHeight = 2.0f;
    movingDirection = {};
    speed = 0.0f;
    ballObject->SetActive(false);
}

void BallScript::BallGoesLive() {
    GameManager& gm = *GameManager::instance;
    // The ball jumps to the player before the trail is switched on and cleared, so that the jump
    // is not drawn as a streak.
    ballObject->localPosition = gm.playfieldView.playerObject->WorldPosition();
    if (ballTrail && ballTrail->trail) { ballTrail->trail->emitting = true; ++ballTrail->trail->clears; }
    if (gm.playfieldView.ballInHand) gm.playfieldView.ballInHand->SetActive(false);
}

playrules::Flight BallScript::Flight() const {
    return {Position(), movingDirection, speed, continueGameHelper, tutorialEndEaser};
}

// Only the vertical direction turns; the speed, the contact point and the turn stay as they are.
void BallScript::BounceBack() { movingDirection = {movingDirection.x, -movingDirection.y}; }
