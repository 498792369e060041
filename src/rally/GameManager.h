#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/ShownText.h"
#include "progress/Economy.h"
#include "progress/TopBar.h"
#include "rally/GameState.h"
#include "rally/RallyEvents.h"
#include "rally/ScreenViews.h"

// The game controller: the run from serve to game over, player control, the screens around it.
// The game-wide state is the one GameState record, rally::state (see GameState.h).
class GameManager : public rally::Views {  // each screen's objects, filled by the scene builders
public:
    static inline GameManager* instance = nullptr;  // the live controller, set by its lifetime

    // A new process starts from GameState's defaults; relaunching in one process must too.
    static void ResetClassState();

    // ---- Instance state (constructor defaults) ----
    int versionNumber = 3;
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

    bool promoteFreeGiftAfterThisGame = false;

    progress::TopBar topBar;  // what the top bar shows of the economy

    // Player control.
    host::Vec2 startPos{};
    host::Vec2 endPos{};
    std::vector<host::Vec2> touchStartPositions;
    float doubleTapTimer = 0.0f;
    host::Vec2 doubleTapPosition{};
    float dashCooldown = 0.0f;
    bool alertedDashIsReady = false;  // the cooldown ran out since the last dash; nothing waits on it
    bool dashing = false;

    // Demo build showcase: which item kind changes next (0 racket, 1 ball, 2 character, 3 map)
    // and the next index of each kind.
    int nextChange = 0;
    int nextRacket = 0;
    int nextBall = 0;
    int nextPlayer = 0;
    int nextMap = 0;

    // The colours the controller paints those objects with.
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
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    void Awake();       // creation hook
    void FirstFrame();  // first-frame hook: loads the saved state
    void Update();      // every frame

    // Run flow.
    // The named forms are the console's and the scene's; they parse once and run the others.
    void StartGame(const std::string& type) { StartRun(rally::ParseStartKind(type)); }
    void EndGame(const std::string& cause) { EndRun(rally::ParseEndCause(cause)); }
    void StartRun(rally::StartKind kind);
    void EndRun(rally::EndCause cause);
    void ContinueGame();
    void RetryGame();
    void UpdateScoreText();
    host::Sequence StartGameOrder(rally::StartKind kind);
    void ShowTip();  // the in-play hint with a random tip
    host::Sequence ContinueGameOrder();
    host::Sequence RetryGameOrder();
    host::Sequence CloseEndScreenOrder();
    host::Sequence EndGameOrder(rally::EndCause cause);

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

    // "Experience", "Currency", "SpecialCurrency", "Hiscore" or "Lives"; another name shows nothing.
    void UpdateAmountText(const std::string& type);
    enum class Amount { Hiscore, Lives };  // the menu's; the top bar shows the rest
    void ShowAmount(Amount amount);

    // Experience and levels.
    void BuildLevelTable();
    void ModifyExperience(int amount);
    void UpdateExperienceBarsAndLevels(int xpJustAdded);
    void UpdateXpMultiplierText();

    // Lives and clocks.
    void UseLife();
    void RestoreLife(progress::LifeSource source);  // the console names the source (ParseLifeSource)
    void StartRestoringLife();
    void NegateTimeFromLifeTimer(float seconds);
    void SaveLifeTimer();
    void UpdateLivesTimers();
    void UpdateSafetyNetTimers();
    void UpdateFreeGiftTimers();
    void UpdatePlayButtons();
    // "Full", "Single" or "Out"; another name shows no banner.
    enum class LifeNotice { Full, Single, Out };
    void SendOutLifeNotification(const std::string& type);
    void ShowLifeNotice(LifeNotice notice);
    void StartSafetyNetTimer();
    void EndSafetyNetTimer();
    void ConstantTimerUpdates();
    int GetCurrentCoinAdPrice() const;

    // Table size: "Normal", "Large" or "Small"; another name only clears the queued return.
    void HandleTableSize(const std::string& size);
    void SetTableSize(std::optional<rally::TableSize> size);

    // Layout: fits the camera and the canvas to the screen.
    void FitLayoutToScreen();

    // Player control.
    float GetRange() const;
    void UpdateRange();
    void UpdateHitCue();  // the reach ring lights while the ball can be returned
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
    void DemoChange();  // the demo build's showcase: the next item of the next kind, after each point
    void RobotEnemyHit();
    void DespawnRobot();

    // In-play messages and the safety net.
    void ShowPopUpMessage(const std::string& message, float time);
    host::Sequence PopUp();
    host::Sequence DisableHintAfterDelay();
    host::Sequence DisableAfter(host::SceneObject* g);
    static constexpr float kLifeBannerSeconds = 2.5f;
    static constexpr const char* kSafetyNetSaveMessage = "saved by the safety net!";
    host::Sequence HideLifeBannerAfter(float seconds);
    // "Hide", "Show" or "Bounce" (the net's animator states 0, 1, 2); another name does nothing.
    enum class NetPose { Hide, Show, Bounce };
    void HandleSafetyNetAnimations(const std::string& type);
    void PoseSafetyNet(NetPose pose);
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
    void UpdatePowerUpSpawn();
    void UpdateEnemyMovement();
    void UpdateFreeGiftClock();
    void UpdateSafetyNetClock();
    void UpdateSaveClock();
    void UpdateLifeClock();

    // Start-up steps of the saved state.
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

    void RegisterRunFlow(host::Registrar& r);
    void RegisterPlayerControl(host::Registrar& r);
    void RegisterProgress(host::Registrar& r);
    void RegisterOpponent(host::Registrar& r);
    void RegisterMessages(host::Registrar& r);
    void RegisterMenus(host::Registrar& r);

    host::Host& host_;
    progress::Economy& economy_;  // made before this controller, and gone after it
    bool aimingThisFrame_ = false;  // a swipe is being dragged this frame
    host::ShownText livesClock_, safetyNetClock_, freeGiftClock_;  // rewritten every frame
};
