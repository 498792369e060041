// What the console can read, set and call on the ball.
#include "rally/BallScript.h"

void BallScript::Register(host::Registry& r) {
    r.Field("BallScript.targetsBall", targetsBall);
    r.Field("BallScript.currentTargetSurface", currentTargetSurface);
    r.Field("BallScript.hitSurface", hitSurface);
    r.Field("BallScript.contactPoint", contactPoint);
    r.Field("BallScript.originalDistanceToCurrentContact", originalDistanceToCurrentContact);
    r.Field("BallScript.speed", speed);
    r.Field("BallScript.goalHeight", goalHeight);
    r.Field("BallScript.currentHeight", currentHeight);
    r.Field("BallScript.scoreDifficultyMultiplier", scoreDifficultyMultiplier);
    r.Field("BallScript.continueGameHelper", continueGameHelper);
    r.Field("BallScript.groundHeight", groundHeight);
    r.Field("BallScript.tableHeight", tableHeight);
    r.Field("BallScript.hittingHeight", hittingHeight);
    r.Field("BallScript.enemyHitY", enemyHitY);
    r.Field("BallScript.movingDirection", movingDirection);
    r.Field("BallScript.bottomDeathZone", bottomDeathZone);
    r.Field("BallScript.sideDeathZone", sideDeathZone);
    r.Field("BallScript.tutorialEndEaser", tutorialEndEaser);
    r.Field("BallScript.aroundTheNetShot", aroundTheNetShot);
    r.Field("BallScript.nextEnemyHit", nextEnemyHit);
    r.Field("BallScript.enemyPosOnPlayerHit", enemyPosOnPlayerHit);
    r.Field("BallScript.posOnPlayerHit", posOnPlayerHit);
    r.Field("BallScript.ballObject", ballObject);
    r.Field("BallScript.airborneGraphics", airborneGraphics);
    r.Field("BallScript.ballToScale", ballToScale);
    r.Field("BallScript.colliderHolderObject", colliderHolderObject);
    r.Field("BallScript.enemyPositionHelper", enemyPositionHelper);
    r.Field("BallScript.superVisionHolder", superVisionHolder);
    r.Field("BallScript.playerSideFlash", playerSideFlash);
    r.Field("BallScript.enemySideFlash", enemySideFlash);
    // The ball's position, settable so a script can stage a flight.
    r.Field("BallScript.position", [this] { return host::Value(ballObject->localPosition); },
            [this](const std::string& t) { return host::ParsePoint(t, ballObject->localPosition); });

    r.Method("BallScript.ResetBall", [this](std::string info, bool poof) { ResetBall(info, poof); });
    r.Method("BallScript.BallGoesLive", [this] { BallGoesLive(); });
    r.Method("BallScript.BallHitsSurface", [this] { BallHitsSurface(); });
    r.Method("BallScript.BounceBack", [this] { BounceBack(); });
    r.Method("BallScript.LaunchBall", [this](float dx, float dy, float speedi, bool playerHit) {
        LaunchBall({dx, dy}, speedi, playerHit);
    });
    r.Method("BallScript.HeightAt", [this](float d) { return HeightAt(d); });
}
