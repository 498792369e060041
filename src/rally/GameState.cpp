/*
 * Hands each plain field of the state to the registrar, leaving out the four gate records (lesson,
 * collection, challenges and store), so a new field stays unknown to the registrar until it is
 * added to a list here.
 */
#include "rally/GameState.h"

void GameState::Register(host::Registrar& r) {
    TR_FIELDS(r, buildType, gameOn, tutorialGameOn, racketBreak, ballInPlay, gameIsEnding);
    TR_FIELDS(r, gameOpeningInProgress, playersTurn, enemyTarget, playerLevel, score, lives, maxLives);
    TR_FIELDS(r, totalAgilityStat, totalStrStat, totalReachStat, statMax, statMax2, fatiguePercentage);
    TR_FIELDS(r, durationThisGame, distanceThisGame);
    TR_FIELDS(r, hasHitHiscoreThisGame, safetyNetTimer, safetyNetActive, freeGiftTimer, appFocusOn);
    TR_FIELDS(r, hasUsedContinueGameOnThisRun, tableWidth, tableModifiedTimer, normalTableQueued);
    TR_FIELDS(r, superStrTimer, superAgilityTimer, superBallSpeedTimer, superBallSlowTimer, superVisionTimer);
    TR_FIELDS(r, timeSinceDashing, robotActive, currentAdditionalScreenString);
}
