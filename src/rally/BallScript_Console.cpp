// What the console can read, set and call on the ball.
#include "rally/BallScript.h"

void BallScript::Register(host::Registry& registry) {
    host::Registrar r(registry, "BallScript");
    TR_FIELDS(r, targetsBall, currentTargetSurface, hitSurface, contactPoint, originalDistanceToCurrentContact);
    TR_FIELDS(r, speed, goalHeight, currentHeight, scoreDifficultyMultiplier, groundHeight);
    TR_FIELDS(r, tableHeight, hittingHeight, enemyHitY, movingDirection, bottomDeathZone, sideDeathZone);
    TR_FIELDS(r, aroundTheNetShot, nextEnemyHit, enemyPosOnPlayerHit, posOnPlayerHit);
    // The eases scale the flight's speed from held (0) to full (1); the flight only raises them.
    r.Field("continueGameHelper", continueGameHelper, 0.0f, 1.0f);
    r.Field("tutorialEndEaser", tutorialEndEaser, 0.0f, 1.0f);
    TR_FIELDS(r, ballObject, airborneGraphics, ballToScale, colliderHolderObject, enemyPositionHelper);
    TR_FIELDS(r, superVisionHolder, playerSideFlash, enemySideFlash);
    // The ball's position, settable so a script can stage a flight.
    r.Field("position", [this] { return host::Value(ballObject->localPosition); },
            [this](const std::string& t) { return host::ParsePoint(t, ballObject->localPosition); });

    TR_METHOD(r, ResetBall);
    TR_METHOD(r, BallGoesLive);
    TR_METHOD(r, BallHitsSurface);
    TR_METHOD(r, BounceBack);
    r.Method("LaunchBall", [this](float dx, float dy, float speedi, bool playerHit) {
        LaunchBall({dx, dy}, speedi, playerHit);
    });
    TR_METHOD(r, HeightAt);
}
