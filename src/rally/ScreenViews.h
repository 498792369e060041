#pragma once
#include <vector>

#include "host/Registry.h"
#include "host/SceneObject.h"
#include "progress/TopBar.h"

// Each screen's scene objects, one plain record per screen. The scene builders fill them, the
// game controller reads them. Fields keep the controller's old member names, so their console
// names stay "GameManager.<field>": each Register lists its fields on the controller's Registrar.
namespace rally {

using host::SceneObject;

// The table, both figures and what follows them in play.
struct PlayfieldView {
    SceneObject* playerObject = nullptr;       // the player figure
    SceneObject* enemyObject = nullptr;        // the opponent figure
    SceneObject* playerAnimator = nullptr;     // body: 0 idle, 1 walk, 2 aim, 3 dash, 5 racket break
    SceneObject* playerHandsAnimator = nullptr;
    SceneObject* playerBlink = nullptr;
    SceneObject* enemyAnimator = nullptr;      // 0 idle, 1 walk, 2 swing
    SceneObject* enemyHandsAnimator = nullptr;
    SceneObject* enemyBlink = nullptr;
    SceneObject* robotAnimator = nullptr;
    SceneObject* ballInHand = nullptr;
    SceneObject* playerCollider = nullptr;     // reach circle
    SceneObject* ballCollider = nullptr;
    SceneObject* rangeRing = nullptr;
    SceneObject* swipeGuide = nullptr;
    SceneObject* moveEffectHolder = nullptr;
    SceneObject* tableAnimator = nullptr;
    SceneObject* tableEnemySideCollider = nullptr;
    SceneObject* tablePlayerSideCollider = nullptr;
    SceneObject* safetyNetAnimator = nullptr;
    SceneObject* racketBreakParticles = nullptr;

    // The blinks and the particles have never had console names.
    void Register(host::Registrar& r);
};

// The in-play layer: score, hints, pop-up messages, and the transition drawn over every screen.
struct HudView {
    SceneObject* ingameScreen = nullptr;
    SceneObject* scoreText = nullptr;
    SceneObject* ingameHintAnimator = nullptr;
    SceneObject* ingameHintText = nullptr;
    SceneObject* holdGuideAnimator = nullptr;
    SceneObject* popUpAnimator = nullptr;
    SceneObject* popUpMessageText = nullptr;
    SceneObject* loseLifeMarker = nullptr;
    SceneObject* movementStyleText = nullptr;
    SceneObject* transition = nullptr;

    void Register(host::Registrar& r);
};

// The main menu.
struct MenuView {
    SceneObject* menuScreen = nullptr;
    SceneObject* playerBlinkUi = nullptr;  // the portrait's eyes
    SceneObject* versionText = nullptr;
    SceneObject* menuHiscoreText = nullptr;
    SceneObject* menuLivesText = nullptr;
    SceneObject* playButtonImage = nullptr;

    void Register(host::Registrar& r);
};

// The pop-up screens the back key walks through. Each animator: 0 shown, 1 closing.
struct PopUpsView {
    SceneObject* askForRateScreen = nullptr;
    SceneObject* askForRatePlatformDescription = nullptr;
    SceneObject* quitScreen = nullptr;
    SceneObject* whatsNewHolder = nullptr;
    SceneObject* additionalScreenHolder = nullptr;
    SceneObject* additionalScreenSafetyNetExpired = nullptr;
    SceneObject* additionalScreenPriceText = nullptr;
    SceneObject* additioanlScreenMessageText = nullptr;

    void Register(host::Registrar& r);
};

// The end screen, its coin-ad offer and its retry button.
struct EndScreenView {
    SceneObject* endScreen = nullptr;          // its animator: 0 shown, 1 closing
    SceneObject* endScreenScoreText = nullptr;
    SceneObject* hiscoreFailReasonText = nullptr;
    SceneObject* endScreenCrown = nullptr;
    SceneObject* endScreenXpText = nullptr;
    SceneObject* endScreenCoinsText = nullptr;
    SceneObject* endScreenDiamondsText = nullptr;
    SceneObject* xpFrameAnimator = nullptr;
    SceneObject* coinFrameAnimator = nullptr;
    SceneObject* diamondFrameAnimator = nullptr;
    SceneObject* continuFromText = nullptr;
    SceneObject* endScreenSpecialOfferHolder = nullptr;
    SceneObject* endScreenSpecialOfferText = nullptr;
    SceneObject* endScreenSpecialOfferCoinSymbol = nullptr;
    SceneObject* retryButtonImage = nullptr;
    SceneObject* retrySymbolsLives = nullptr;
    SceneObject* retrySymbolsNoLives = nullptr;

    void Register(host::Registrar& r);
};

// The lives, safety-net and free-gift clocks wherever they show, and the lives banner.
struct ClocksView {
    std::vector<SceneObject*> livesTimerTexts;
    std::vector<SceneObject*> safetyNetTimerTexts;
    SceneObject* safetyNetTimerHolder = nullptr;
    std::vector<SceneObject*> freeGiftTimerTexts;
    // The menu's gift clock: its countdown, or "ready" once the gift is free.
    SceneObject* freeGiftCountdown = nullptr;
    SceneObject* freeGiftReadyText = nullptr;
    SceneObject* livesNotification = nullptr;
    SceneObject* livesNotificationText = nullptr;
    SceneObject* livesNotificationBaseImage = nullptr;

    void Register(host::Registrar& r);
};

// Every screen's objects of the rally, as the scene builders fill them: what a builder needs of
// the rally's controller, so that building a screen does not depend on the controller itself.
struct Views {
    PlayfieldView playfieldView;
    HudView hudView;
    progress::TopBarView topBarView;
    MenuView menuView;
    PopUpsView popUpsView;
    EndScreenView endScreenView;
    ClocksView clocksView;

    void Register(host::Registrar& r);  // each view's fields under its own names
};

}  // namespace rally
