/*
 * Publishes the scene-object fields of each screen's record on a registrar that the caller
 * supplies. Views::Register hands that one registrar to its seven views in turn, so their fields
 * end up side by side under a single owner and not under the name of their view.
 */
#include "rally/ScreenViews.h"

namespace rally {

void PlayfieldView::Register(host::Registrar& r) {
    TR_FIELDS(r, playerObject, enemyObject, playerAnimator, playerHandsAnimator, enemyAnimator);
    TR_FIELDS(r, enemyHandsAnimator, enemyBlink, robotAnimator, ballInHand, playerCollider, ballCollider);
    TR_FIELDS(r, rangeRing, swipeGuide, moveEffectHolder, tableAnimator, tableEnemySideCollider);
    TR_FIELDS(r, tablePlayerSideCollider, safetyNetAnimator);
}

void HudView::Register(host::Registrar& r) {
    TR_FIELDS(r, ingameScreen, scoreText, ingameHintAnimator, ingameHintText, holdGuideAnimator);
    TR_FIELDS(r, popUpAnimator, popUpMessageText, loseLifeMarker, movementStyleText, transition);
}

void MenuView::Register(host::Registrar& r) {
    TR_FIELDS(r, menuScreen, playerBlinkUi, versionText, menuHiscoreText, menuLivesText, playButtonImage);
}

void PopUpsView::Register(host::Registrar& r) {
    TR_FIELDS(r, askForRateScreen, askForRatePlatformDescription, quitScreen, whatsNewHolder);
    TR_FIELDS(r, additionalScreenHolder, additionalScreenSafetyNetExpired, additionalScreenPriceText);
    // The odd spelling is the member's own, and the console name follows the member's name, so
    // correcting it here and in the header would also change what console commands have to type.
    TR_FIELDS(r, additioanlScreenMessageText);
}

void EndScreenView::Register(host::Registrar& r) {
    TR_FIELDS(r, endScreen, endScreenScoreText, hiscoreFailReasonText, endScreenCrown, endScreenXpText);
    TR_FIELDS(r, endScreenCoinsText, endScreenDiamondsText, xpFrameAnimator, coinFrameAnimator);
    TR_FIELDS(r, diamondFrameAnimator, continuFromText, endScreenSpecialOfferHolder, endScreenSpecialOfferText);
    TR_FIELDS(r, endScreenSpecialOfferCoinSymbol, retryButtonImage, retrySymbolsLives, retrySymbolsNoLives);
}

void ClocksView::Register(host::Registrar& r) {
    // The three timer-text fields here are lists, one entry per place where the clock shows; the
    // other fields are single objects.
    TR_FIELDS(r, livesTimerTexts, safetyNetTimerTexts, safetyNetTimerHolder, freeGiftTimerTexts);
    TR_FIELDS(r, freeGiftCountdown, freeGiftReadyText);
    TR_FIELDS(r, livesNotification, livesNotificationText, livesNotificationBaseImage);
}

void Views::Register(host::Registrar& r) {
    playfieldView.Register(r);
    hudView.Register(r);
    // This record is declared in progress, not beside the others, and lists its own fields on the
    // same registrar.
    topBarView.Register(r);
    menuView.Register(r);
    popUpsView.Register(r);
    endScreenView.Register(r);
    clocksView.Register(r);
}

}  // namespace rally
