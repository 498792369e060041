#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"

// The game controller: game-wide state, the run from serve to game over, player control.
// Class-wide fields are the one shared record every part of the game reads and writes.
class GameManager {
public:
    // ---- Game-wide state (class-wide), in declaration order ----
    static inline std::string buildType = "Production";
    static inline GameManager* instance = nullptr;
    static inline bool gameOn = false;
    static inline bool tutorialGameOn = false;
    static inline bool racketBreak = false;
    static inline bool ballInPlay = false;
    static inline bool gameIsEnding = false;
    static inline bool gameOpeningInProgress = false;
    static inline bool playersTurn = false;
    static inline host::Vec2 enemyTarget{0.0f, 3.0f};
    static inline int playerLevel = 0;
    static inline int score = 0;
    static inline int lives = 0;
    static inline int maxLives = 8;
    static inline float totalAgilityStat = 0.0f;
    static inline float totalStrStat = 0.0f;
    static inline float totalReachStat = 0.0f;
    static inline float statMax2 = 10.0f;
    static inline float fatiguePercentage = 0.0f;
    static inline int experienceThisGame = 0;
    static inline int coinsThisGame = 0;
    static inline int diamondsThisGame = 0;
    static inline float durationThisGame = 0.0f;
    static inline float distanceThisGame = 0.0f;
    static inline bool hasHitHiscoreThisGame = false;
    static inline float safetyNetTimer = 0.0f;
    static inline bool safetyNetActive = false;
    static inline float freeGiftTimer = 0.0f;
    static inline bool appFocusOn = true;
    static inline bool hasUsedContinueGameOnThisRun = false;
    static inline float tableWidth = 0.0f;
    static inline float tableModifiedTimer = 0.0f;
    static inline bool normalTableQueued = false;
    static inline float superStrTimer = 0.0f;
    static inline float superAgilityTimer = 0.0f;
    static inline float superBallSpeedTimer = 0.0f;
    static inline float superBallSlowTimer = 0.0f;
    static inline float superVisionTimer = 0.0f;
    static inline float timeSinceDashing = 0.0f;
    static inline bool robotActive = false;
    static inline std::string currentAdditionalScreenString;  // empty: none open

    // A new process starts from these values; relaunching in one process must too.
    static void ResetClassState();

    // ---- Instance state (constructor defaults) ----
    int versionNumber = 3;
    float defaultLifeTimer = 180.0f;
    host::Vec2 playerTarget{0.0f, -3.0f};
    host::Vec2 modifierEnemyTarget{1.0f, 3.5f};
    float constantUpdating = 10.0f;
    float timeForBlink = 5.0f;
    float messageTime = 2.5f;
    int currentMovementStyle = 1;
    bool updateExperienceBarInUpdate = true;
    bool updateExperienceVisual = true;
    float endScreenVisualXpAmount = 0.0f;
    float endScreenVisualCoinsAmount = 0.0f;
    float endScreenVisualDiamondsAmount = 0.0f;
    bool updateEndScreenVisualXp = false;
    bool updateEndScreenVisualCoin = false;
    bool updateEndScreenVisualDiamond = false;
    bool nextGameIsFirstGame = false;
    bool hiscoreOnEndGame = false;
    bool ableToMidRoll = false;
    float timeSinceSpecialOffer = 0.0f;
    float nextPowerUpTimer = 0.0f;
    int promoteSafetyNetAfterThisGame = 0;
    host::Vec2 lastPlayerShotPosition{};
    float wantedEffectCameraSize = 1.1f;
    float currentEffectCameraSize = 1.1f;
    float defaultCameraSize = 7.5f;

    // Saved state.
    int64_t currentDate = 0;  // local ticks of the first frame (see SavedClock.h)

    // Wallet.
    int currencyAmount = 0;
    float currencyVisualAmount = 0.0f;
    float timeSinceLastCurrencyVisualSound = 0.0f;
    int specialCurrencyAmount = 0;
    float specialCurrencyVisualAmount = 0.0f;
    float timeSinceLastSpecialCurrencyVisualSound = 0.0f;

    // Experience and levels.
    int experience = 0;
    float experienceVisual = 0.0f;
    float timeSinceLastXpVisualSound = 0.0f;
    std::vector<int> levelRequirements;
    float oldExperienceBarScale = 0.0f;
    float currentExperienceBarScale = 0.0f;
    float wantedExperienceBarScale = 0.0f;

    // Lives and clocks.
    float livesTimer = 0.0f;
    bool lifeTimerRunning = false;
    bool promoteFreeGiftAfterThisGame = false;

    // Player control.
    host::Vec2 startPos{};
    host::Vec2 endPos{};
    std::vector<host::Vec2> touchStartPositions;
    float doubleTapTimer = 0.0f;
    host::Vec2 doubleTapPosition{};
    float dashCooldown = 0.0f;
    float dashDuration = 0.0f;
    bool alertedDashIsReady = false;
    bool dashing = false;

    // Demo build showcase: which item kind changes next (0 racket, 1 ball, 2 character, 3 map)
    // and the next index of each kind.
    int nextChange = 0;
    int nextRacket = 0;
    int nextBall = 0;
    int nextPlayer = 0;
    int nextMap = 0;

    // ---- Scene references (filled by the scene) ----
    host::SceneObject* playerObject = nullptr;       // the player figure
    host::SceneObject* enemyObject = nullptr;        // the opponent figure
    host::SceneObject* playerAnimator = nullptr;     // body: 0 idle, 1 walk, 2 aim, 3 dash, 5 racket break
    host::SceneObject* playerHandsAnimator = nullptr;
    host::SceneObject* playerBlink = nullptr;
    host::SceneObject* enemyAnimator = nullptr;      // 0 idle, 1 walk, 2 swing
    host::SceneObject* enemyHandsAnimator = nullptr;
    host::SceneObject* enemyBlink = nullptr;
    host::SceneObject* robotAnimator = nullptr;
    host::SceneObject* ballInHand = nullptr;
    host::SceneObject* playerCollider = nullptr;     // reach circle
    host::SceneObject* ballCollider = nullptr;
    host::SceneObject* rangeRing = nullptr;
    host::SceneObject* swipeGuide = nullptr;
    host::SceneObject* moveEffectHolder = nullptr;
    host::SceneObject* movementStyleText = nullptr;
    host::SceneObject* tableAnimator = nullptr;
    host::SceneObject* tableEnemySideCollider = nullptr;
    host::SceneObject* tablePlayerSideCollider = nullptr;
    host::SceneObject* safetyNetAnimator = nullptr;

    host::SceneObject* scoreText = nullptr;
    host::SceneObject* topBarAnimator = nullptr;
    host::SceneObject* screenTransitionAnimator = nullptr;
    host::SceneObject* menuScreen = nullptr;
    host::SceneObject* inGameScreen = nullptr;
    host::SceneObject* ingameHintAnimator = nullptr;
    host::SceneObject* ingameHintText = nullptr;
    host::SceneObject* holdGuideAnimator = nullptr;
    host::SceneObject* popUpAnimator = nullptr;
    host::SceneObject* popUpMessageText = nullptr;
    host::SceneObject* loseLifeMarker = nullptr;
    host::SceneObject* racketBreakParticles = nullptr;

    host::SceneObject* endScreen = nullptr;          // its animator: 0 shown, 1 closing
    host::SceneObject* endScreenScoreText = nullptr;
    host::SceneObject* hiscoreFailReasonText = nullptr;
    host::SceneObject* endScreenCrown = nullptr;
    host::SceneObject* endScreenXpText = nullptr;
    host::SceneObject* endScreenCoinsText = nullptr;
    host::SceneObject* endScreenDiamondsText = nullptr;
    host::SceneObject* xpFrameAnimator = nullptr;
    host::SceneObject* coinFrameAnimator = nullptr;
    host::SceneObject* diamondFrameAnimator = nullptr;
    host::SceneObject* continuFromText = nullptr;
    // The end screen's continue and offer controls. They belong with the store's controls once
    // the store exists; the run flow shows and hides them.
    host::SceneObject* endScreenContinueButtonHolder = nullptr;
    host::SceneObject* endScreenPlugButtonHolder = nullptr;

    // Menus: the pop-up screens the back key walks through. Each animator: 0 shown, 1 closing.
    host::SceneObject* playerBlinkUi = nullptr;  // the menu portrait's eyes
    host::SceneObject* askForRateScreen = nullptr;
    host::SceneObject* askForRatePlatformDescription = nullptr;
    host::SceneObject* quitScreen = nullptr;
    host::SceneObject* whatsNewHolder = nullptr;
    host::SceneObject* additionalScreenHolder = nullptr;
    host::SceneObject* additionalScreenSafetyNetExpired = nullptr;
    host::SceneObject* additionalScreenPriceText = nullptr;
    host::SceneObject* additioanlScreenMessageText = nullptr;

    // The end screen's coin-ad offer.
    host::SceneObject* endScreenSpecialOfferHolder = nullptr;
    host::SceneObject* endScreenSpecialOfferText = nullptr;
    host::SceneObject* endScreenSpecialOfferCoinSymbol = nullptr;

    // Saved state, wallet, experience, lives: the top bar, the menu and the banner.
    host::SceneObject* versionText = nullptr;
    host::SceneObject* currencyAmountText = nullptr;
    host::SceneObject* specialCurrencyAmountText = nullptr;
    host::SceneObject* menuHiscoreText = nullptr;
    host::SceneObject* menuLivesText = nullptr;
    host::SceneObject* coinAddAnimsHolder = nullptr;
    host::SceneObject* diamondAddAnimsHolder = nullptr;
    host::SceneObject* playerLevelText = nullptr;
    host::SceneObject* experienceAmountText = nullptr;
    host::SceneObject* experienceBar = nullptr;
    host::SceneObject* xpAddObjectsHolder = nullptr;
    host::SceneObject* xpMultiplierText = nullptr;
    std::vector<host::SceneObject*> livesTimerTexts;
    std::vector<host::SceneObject*> safetyNetTimerTexts;
    host::SceneObject* safetyNetTimerHolder = nullptr;
    std::vector<host::SceneObject*> freeGiftTimerTexts;
    host::SceneObject* livesNotification = nullptr;
    host::SceneObject* livesNotificationText = nullptr;
    host::SceneObject* livesNotificationBaseImage = nullptr;
    host::SceneObject* playButtonImage = nullptr;
    host::SceneObject* retryButtonImage = nullptr;
    host::SceneObject* retrySymbolsLives = nullptr;
    host::SceneObject* retrySymbolsNoLives = nullptr;
    host::Color livesNotificationFullLivesColor = host::Color::Rgb(0x2ecc71);
    host::Color livesNotificationRestoredColor = host::Color::Rgb(0x3d7dd8);
    host::Color livesNotificationOutOfLivesColor = host::Color::Rgb(0xd64545);
    host::Color playGreenColor = host::Color::Rgb(0x2ecc71);
    host::Color playOrangeColor = host::Color::Rgb(0xf39c12);

    host::Color hiscoreNormalColor = host::Color::Rgb(0xffffff);
    host::Color newHiscoreColor = host::Color::Rgb(0xffd23f);
    host::Color hiscoreFailReasonNormalColor = host::Color::Rgb(0xe8eef2);
    host::Color endScreenCrownActiveColor = host::Color::Rgb(0xffd23f);
    host::Color endScreenCrownDisabledColor = host::Color::Rgb(0x5b6b78);

    // ---- Operations ----
    explicit GameManager(host::Host& host);
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    void Awake();       // creation hook
    void FirstFrame();  // first-frame hook: loads the saved state
    void Update();      // every frame

    // Run flow.
    void StartGame(const std::string& type);
    void ContinueGame();
    void RetryGame();
    void EndGame(const std::string& cause);
    void UpdateScoreText();
    host::Sequence StartGameOrder(std::string type);
    void ShowTip();  // the in-play hint with a random tip
    host::Sequence ContinueGameOrder();
    host::Sequence RetryGameOrder();
    host::Sequence CloseEndScreenOrder();
    host::Sequence EndGameOrder(std::string info);

    // Menus and the back key.
    void CloseEndScreen();
    void TryAskingForRate();
    void RateGame();
    void CloseAskRate();
    void OpenQuitScreen();
    void QuitGame();
    void CloseQuitScreen();
    void OpenWhatsNew();
    void CloseWhatsNew();
    void OpenAdditionalScreen(const std::string& type);
    void CloseAdditionalScreen();
    void BuyFromAdditionalScreen();
    void HitBackButton();
    host::Sequence CloseAskForRateOrder();
    host::Sequence CloseQuitScreenOrder();
    host::Sequence CloseWhatsNewOrder();
    host::Sequence CloseAdditionalScreenOrder();

    // Saved state.
    void SaveTime();
    void ResetProgress();

    // Wallet: "Currency" (coins) and "SpecialCurrency" (diamonds).
    void ModifyAmount(const std::string& type, int amount);
    int RequestAmount(const std::string& type) const;
    void UpdateAmountText(const std::string& type);
    void AddCoinsAnim();
    void AddDiamondsAnim();
    host::Sequence DisableAddAnim(host::SceneObject* objecti);

    // Experience and levels.
    void BuildLevelTable();
    void ModifyExperience(int amount);
    void UpdateExperienceBarsAndLevels(int xpJustAdded);
    void AddXpAnimations();
    void UpdateXpMultiplierText();

    // Lives and clocks.
    void UseLife();
    void RestoreLife(const std::string& type);
    void StartRestoringLife();
    void NegateTimeFromLifeTimer(float seconds);
    void SaveLifeTimer();
    void UpdateLivesTimers();
    void UpdateSafetyNetTimers();
    void UpdateFreeGiftTimers();
    void UpdatePlayButtons();
    void SendOutLifeNotification(const std::string& type);
    void StartSafetyNetTimer();
    void EndSafetyNetTimer();
    void ConstantTimerUpdates();
    int GetCurrentCoinAdPrice() const;

    // Table size: "Normal", "Large" or "Small".
    void HandleTableSize(const std::string& size);

    // Layout: fits the camera and the canvas to the screen.
    void FitLayoutToScreen();

    // Player control.
    float GetRange() const;
    void UpdateRange();
    void Dash(host::Vec2 pos, const std::string& source);
    void EndDash();
    void ResetAllDashing();
    bool IsTouchOverUIObject(host::Vec2 touchPos) const;
    bool IsPointerOverUIObject() const;
    void ChangeMovementStyle();
    void InputDown() {}
    void InputHold() {}
    void InputUp() {}
    void DashReady() {}
    host::Sequence Vittu();

    // Opponent and robot.
    void SpawnRobotEnemy();
    void RobotEnemyHit();
    void DespawnRobot();

    // In-play messages and the safety net.
    void ShowPopUpMessage(const std::string& message, float time);
    host::Sequence PopUp();
    host::Sequence DisableHintAfterDelay();
    host::Sequence DisableAfter(host::SceneObject* g);
    void HandleSafetyNetAnimations(const std::string& type);
    void SafetyNetUsed();
    host::Sequence SafetyNetSounds();

    void Register(host::Registry& registry);

private:
    // Per-frame steps.
    void UpdateBlink();
    void UpdateCameraEffect();
    void UpdateEndScreenNumbers();
    void UpdatePlayTimers();
    void UpdateRunCounters(host::Vec2 playerMovedFrom);
    void UpdateEnemyMovement();
    void UpdateFreeGiftClock();
    void UpdateSafetyNetClock();
    void UpdateSaveClock();
    void UpdateLifeClock();
    void UpdateExperienceVisual();
    void UpdateCurrencyVisuals();
    void UpdateExperienceBar();

    // Start-up steps of the saved state.
    void WipeUnversionedOrUnfinished();
    void PreparePopPool(host::SceneObject* holder);
    void LoadClocks();
    int64_t MeasureTimeAway();
    void LoadLives();
    bool HasUnlimitedLives() const;
    void RefuseWithoutLives();
    void UpdateEnemyAnimation();

    // Player control steps.
    void HandleTouches();
    void HandleTouch(const host::Touch& touch);
    void HandleTap(host::Vec2 point, bool dashed);
    void HandleSwipe(host::Vec2 start);
    bool TryDoubleTap();  // true when this release dashed
    void MovePlayer();
    void UpdateDashClocks();
    void UpdatePlayerPose();
    std::optional<host::Vec2> TouchStart(int fingerId) const;
    void SetTouchStart(int fingerId, host::Vec2 p);
    host::Vec2 ScreenToWorld(host::Vec2 px) const { return host_.camera.ScreenToWorld(px); }

    void RegisterRunFlow(host::Registry& r);
    void RegisterPlayerControl(host::Registry& r);
    void RegisterProgress(host::Registry& r);
    void RegisterOpponent(host::Registry& r);
    void RegisterMessages(host::Registry& r);
    void RegisterMenus(host::Registry& r);

    host::Host& host_;
    bool aimingThisFrame_ = false;  // a swipe is being dragged this frame
};
