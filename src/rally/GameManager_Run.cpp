// The run: start, continue, retry, end, and their timed sequences.
#include <algorithm>
#include <cmath>

#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/SocialManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"
#include "rally/SuperVisionScript.h"

using rally::state;

using host::SetAnimState;
using host::SetText;
using host::Show;
using host::Vec2;

void GameManager::StartRun(rally::StartKind kind) {
    using rally::StartKind;
    // The tutorial and a continue cost nothing to start.
    if (state.lives <= 0 && !HasUnlimitedLives() && kind != StartKind::Tutorial && kind != StartKind::ContinueGame) {
        RefuseWithoutLives();
        return;
    }
    BallScript& ball = *BallScript::instance;
    Show(hudView.ingameHintAnimator, false);
    Show(hudView.holdGuideAnimator, false);

    if (kind != StartKind::ContinueGame) {
        // What the run draws and what its first touches are read against start afresh: a run
        // replays from its seed and its touches alone.
        host_.SeedRun();
        ball.enemyHitY = host_.runRandom.Range(3.0f, 5.0f);
        if (ball.enemyPositionHelper) ball.enemyPositionHelper->localPosition = {0.0f, ball.enemyHitY};
        doubleTapTimer = 0.0f;
        dashCooldown = 0.0f;
        touchStartPositions.clear();
        state.hasUsedContinueGameOnThisRun = false;
        ball.scoreDifficultyMultiplier = 1.0f;
        ball.continueGameHelper = 1.0f;
        DespawnRobot();
        state.score = 0;
        SetText(hudView.scoreText, "0");
        if (hudView.scoreText) hudView.scoreText->color = hiscoreNormalColor;
        state.hasHitHiscoreThisGame = false;
        DataManager::instance->AddAnalyticsEvent("Games", "Start", 1);
        // An unarmed run must not keep a net left armed by an earlier run that never used it;
        // the tutorial's net is armed but out of sight until the tutorial ends.
        state.safetyNetActive = state.safetyNetTimer > 0.0f || host_.prefs.GetInt(DataManager::hasPurchasedSafetyNet) == 1;
        PoseSafetyNet(state.safetyNetActive && kind != StartKind::Tutorial ? NetPose::Show : NetPose::Hide);
    } else {
        state.hasUsedContinueGameOnThisRun = true;
        ball.continueGameHelper = 0.4f;
    }

    state.racketBreak = false;
    state.timeSinceDashing = 10.0f;
    state.superStrTimer = state.superAgilityTimer = state.superBallSpeedTimer = state.superBallSlowTimer = state.superVisionTimer = 0.0f;
    state.fatiguePercentage = 0.0f;
    wantedEffectCameraSize = 1.0f;
    Show(playfieldView.ballInHand, true);
    ResetAllDashing();
    Show(hudView.loseLifeMarker, false);

    state.gameOpeningInProgress = true;
    state.enemyTarget = {1.0f, 3.0f};
    modifierEnemyTarget = {1.0f, 3.5f};
    playerTarget = {-1.0f, -3.5f};
    playfieldView.enemyObject->localPosition = {1.0f, 3.5f};
    playfieldView.playerObject->localPosition = {-1.0f, -3.5f};
    playfieldView.playerObject->localScale = {-1.0f, 1.0f};
    playfieldView.enemyObject->localScale = {1.0f, 1.0f};

    economy_.run.diamonds = economy_.run.coins = economy_.run.experience = 0;
    state.durationThisGame = state.distanceThisGame = 0.0f;

    UpdateRange();
    SetTableSize(rally::TableSize::Normal);
    ball.ResetBall("Player", false);

    state.gameOn = true;
    state.gameIsEnding = false;
    state.ballInPlay = true;
    state.playersTurn = true;

    endScreenVisualXpAmount = endScreenVisualCoinsAmount = endScreenVisualDiamondsAmount = 0.0f;
    updateEndScreenVisualXp = updateEndScreenVisualCoin = updateEndScreenVisualDiamond = false;

    nextPowerUpTimer = host_.runRandom.Range(3.0f, 5.0f);
    // The challenges take the run's snapshot before the start's sequence begins.
    host_.events.Emit(rally::RunStarted{kind});
    host_.sequencer.Start("StartGameOrder", StartGameOrder(kind));
}

host::Sequence GameManager::StartGameOrder(rally::StartKind kind) {
    SetAnimState(topBarView.topBarAnimator, 1);
    if (kind != rally::StartKind::Retry && !state.tutorialGameOn) {
        SetAnimState(hudView.transition, 1);
        co_await host::WaitSeconds{0.5f};
    }
    Show(menuView.menuScreen, false);
    if (!state.tutorialGameOn) Show(hudView.ingameScreen, true);
    SetAnimState(hudView.transition, 0);
    if (kind != rally::StartKind::Tutorial && kind != rally::StartKind::ContinueGame && state.playerLevel < 15) {
        co_await host::WaitSeconds{0.3f};
        ShowTip();
    }
    if (nextGameIsFirstGame) {
        nextGameIsFirstGame = false;
        Show(hudView.ingameHintAnimator, false);
        Show(hudView.holdGuideAnimator, true);
    }
}

void GameManager::ShowTip() {
    const std::vector<std::string>& tips = state.lesson.tipStrings;
    if (tips.empty()) return;  // a scene without tips shows none
    Show(hudView.ingameHintAnimator, true);
    SetAnimState(hudView.ingameHintAnimator, 0);
    SetText(hudView.ingameHintText, "tip: " + tips[static_cast<size_t>(host_.random.Below(static_cast<int>(tips.size())))]);
    // A serve made before the tip came has started no fade of it.
    if (!state.gameOpeningInProgress) host_.sequencer.Start("DisableHintAfterDelay", DisableHintAfterDelay());
}

void GameManager::ContinueGame() {
    StartRun(rally::StartKind::ContinueGame);
    host_.sequencer.Start("ContinueGameOrder", ContinueGameOrder());
}

// The end screen closes (0.5 s) whether the run continues or starts again.
host::Sequence GameManager::CloseEndScreenOrder() {
    SetAnimState(endScreenView.endScreen, 1);
    co_await host::WaitSeconds{0.5f};
    Show(endScreenView.endScreen, false);
}

host::Sequence GameManager::ContinueGameOrder() { return CloseEndScreenOrder(); }

void GameManager::RetryGame() {
    if (state.lives <= 0 && !HasUnlimitedLives()) {
        RefuseWithoutLives();
        return;
    }
    StartRun(rally::StartKind::Retry);
    host_.sequencer.Start("RetryGameOrder", RetryGameOrder());
}

host::Sequence GameManager::RetryGameOrder() { return CloseEndScreenOrder(); }

void GameManager::EndRun(rally::EndCause cause) {
    ableToMidRoll = true;
    if (state.tutorialGameOn) {
        ableToMidRoll = false;
        nextGameIsFirstGame = true;
    }

    // The continue is offered once per run, and only for runs worth continuing.
    const bool offerContinue = !state.hasUsedContinueGameOnThisRun && state.score >= 5 && !state.tutorialGameOn;
    if (offerContinue) SetText(endScreenView.continuFromText, "continue from " + std::to_string(state.score));

    // The coin ad is offered at most once per 240 s, above 2 points, with one chance in three.
    if (timeSinceSpecialOffer <= 0.0f && !state.tutorialGameOn && state.score > 2 && host_.random.Below(3) == 0) {
        timeSinceSpecialOffer = 240.0f;
        Show(endScreenView.endScreenSpecialOfferHolder, true);
        // Appended, not "+" + string: GCC 12 -O3 warns falsely (-Wrestrict) on the latter.
        std::string price = "+";
        price += std::to_string(GetCurrentCoinAdPrice());
        SetText(endScreenView.endScreenSpecialOfferText, price);
        if (endScreenView.endScreenSpecialOfferCoinSymbol && endScreenView.endScreenSpecialOfferCoinSymbol->rect)
            endScreenView.endScreenSpecialOfferCoinSymbol->rect->anchoredPosition =
                price.size() == 4 ? Vec2{62.8f, -3.1f} : Vec2{48.4f, -3.1f};
        DataManager::instance->AddAnalyticsEvent("Plug", "CoinAd", 1);
    } else {
        Show(endScreenView.endScreenSpecialOfferHolder, false);
    }

    hiscoreOnEndGame = false;
    state.tutorialGameOn = false;
    state.superVisionTimer = 0.0f;
    SuperVisionScript::instance->SuperVisionEnds();
    updateExperienceBarInUpdate = false;
    updateExperienceVisual = false;

    // Short runs are free.
    if (state.score > 4 && !state.hasUsedContinueGameOnThisRun) UseLife();

    // The end screen's continue or offer control, and the "Games" challenge; the hiscore's map
    // cards are queued next, before the level-ups that the experience brings.
    host_.events.Emit(rally::RunEnded{cause, state.score, offerContinue});
    SetText(endScreenView.endScreenScoreText, std::to_string(state.score));
    SetText(endScreenView.endScreenXpText, "0");
    SetText(endScreenView.endScreenCoinsText, "0");
    SetText(endScreenView.endScreenDiamondsText, "0");

    const int storedHiscore = host_.prefs.GetInt(DataManager::hiscorePref);
    if (storedHiscore < state.score) {
        host_.prefs.SetInt(DataManager::hiscorePref, state.score);
        SetText(endScreenView.hiscoreFailReasonText, "NEW HISCORE");
        if (endScreenView.hiscoreFailReasonText) endScreenView.hiscoreFailReasonText->color = newHiscoreColor;
        if (endScreenView.endScreenCrown) endScreenView.endScreenCrown->color = endScreenCrownActiveColor;
        hiscoreOnEndGame = true;
        host_.events.Emit(rally::HiscoreBeaten{storedHiscore, state.score});
    } else {
        const char* reason = cause == rally::EndCause::Floor     ? "missed the table"
                             : cause == rally::EndCause::OwnSide ? "illegal shot"
                                                                 : "missed the ball";
        SetText(endScreenView.hiscoreFailReasonText, reason);
        if (endScreenView.hiscoreFailReasonText) endScreenView.hiscoreFailReasonText->color = hiscoreFailReasonNormalColor;
        if (endScreenView.endScreenCrown) endScreenView.endScreenCrown->color = endScreenCrownDisabledColor;
    }
    SocialManager* social = SocialManager::instance;
    if (social) {
        social->HandleLeaderboards("Hiscore", state.score);
        social->LoadEndScreenLeaderboard();
    }
    ShowAmount(Amount::Hiscore);

    state.gameOn = false;
    state.ballInPlay = false;

    // Every map owned beyond the first adds a fifth.
    const int bestUnlockedMap = state.collection.hooks.bestUnlockedMap();
    // Saturated: a score or tally set from the console may sit at the end of the int range.
    economy_.run.experience = host::SaturatingAdd(economy_.run.experience, static_cast<int>(std::clamp(state.score * 10LL, -2147483648LL, 2147483647LL)));
    float earned = static_cast<float>(economy_.run.experience);
    if (host_.prefs.GetInt(DataManager::hasPurchasedDoubleXp) == 1) earned *= 2.0f;
    const float scaled = std::nearbyint(earned * (1.0f + 0.2f * static_cast<float>(bestUnlockedMap)));
    economy_.run.experience = static_cast<int>(std::clamp(static_cast<double>(scaled), -2147483648.0, 2147483647.0));
    if (economy_.run.experience > 0) host_.events.Emit(rally::ExperienceEarned{economy_.run.experience});
    ModifyExperience(economy_.run.experience);

    // The level board ends at 99: the top level is never posted.
    if (social && state.playerLevel + 1 < 100) social->HandleLeaderboards("Level", state.playerLevel + 1);
    const int totalShots = host::SaturatingAdd(host_.prefs.GetInt(DataManager::totalShotsPref), state.score);
    host_.prefs.SetInt(DataManager::totalShotsPref, totalShots);
    if (social) social->HandleLeaderboards("Shots", totalShots);
    DataManager::instance->AddAnalyticsEvent("Shots", "Total", state.score);

    host_.sequencer.Start("EndGameOrder", EndGameOrder(cause));
}

host::Sequence GameManager::EndGameOrder(rally::EndCause cause) {
    AudioManager& audio = *AudioManager::instance;
    // A retry from the end screen can start the next run before this one is paid; it pays
    // what this run earned, not what the next one has so far.
    const int runScore = state.score;
    int runCoins = economy_.run.coins;
    const int runDiamonds = economy_.run.diamonds;
    host_.events.Emit(rally::EndSequenceStarted{});
    wantedEffectCameraSize = 1.1f;
    // A floor shot is seen to fall before the end screen comes.
    co_await host::WaitSeconds{cause == rally::EndCause::Floor ? 0.5f : 0.0f};

    if (state.score > 4) {
        state.racketBreak = true;
        SetAnimState(playfieldView.playerAnimator, 5);
        if (playfieldView.playerHandsAnimator) playfieldView.playerHandsAnimator->animator->SetTrigger("Break");
    }
    co_await host::WaitSeconds{0.45f};

    if (state.score > 4) {
        if (playfieldView.racketBreakParticles) playfieldView.racketBreakParticles->animator->Play("Burst");
        audio.PlayRequestedClip(audio.racketBreakSound, 1.0f);
    }
    co_await host::WaitSeconds{0.15f};

    audio.GameOverSounds(hiscoreOnEndGame);
    SetAnimState(topBarView.topBarAnimator, 0);
    SetAnimState(hudView.transition, 1);
    Show(endScreenView.endScreen, true);
    if (promoteSafetyNetAfterThisGame > 0 && --promoteSafetyNetAfterThisGame == 0) OpenAdditionalScreen("SafetyNetExpired");
    UpdateXpMultiplierText();
    // The mid-roll ad, the corners' "claim" and the gift's call.
    host_.events.Emit(rally::EndScreenShown{runScore, ableToMidRoll});
    if (state.score > 4 && host_.prefs.GetInt(DataManager::hasPurchasedUnlimitedLivesPref) != 1) Show(hudView.loseLifeMarker, true);
    co_await host::WaitSeconds{0.5f};

    SetAnimState(endScreenView.xpFrameAnimator, 1);
    updateExperienceBarInUpdate = true;
    updateExperienceVisual = true;
    updateEndScreenVisualXp = true;
    co_await host::WaitSeconds{0.6f};

    SetAnimState(endScreenView.xpFrameAnimator, 0);
    SetAnimState(endScreenView.coinFrameAnimator, 1);
    runCoins += runScore;
    if (host_.prefs.GetInt(DataManager::hasPurchasedDoubleCoins) == 1) runCoins *= 2;
    economy_.wallet.Add(progress::Currency::Coins, runCoins);
    if (!state.gameOn) economy_.run.coins = runCoins;  // the end screen rolls to it
    updateEndScreenVisualCoin = true;
    co_await host::WaitSeconds{0.6f};

    SetAnimState(endScreenView.coinFrameAnimator, 0);
    SetAnimState(endScreenView.diamondFrameAnimator, 1);
    economy_.wallet.Add(progress::Currency::Diamonds, runDiamonds);
    updateEndScreenVisualDiamond = true;
    co_await host::WaitSeconds{0.6f};

    SetAnimState(endScreenView.diamondFrameAnimator, 0);
    // The run's writes are in and the end screen rests: fold the store's log now, not mid-rally.
    host_.prefs.Checkpoint();
}

void GameManager::UpdateScoreText() {
    SetText(hudView.scoreText, std::to_string(state.score));
    if (hudView.scoreText && hudView.scoreText->animator) hudView.scoreText->animator->Play("Pulse");
    if (host_.prefs.GetInt(DataManager::hiscorePref) < state.score && hudView.scoreText) {
        // Sounds once per run: at the first point above the old hiscore.
        if (hudView.scoreText->color == hiscoreNormalColor && !state.tutorialGameOn && state.buildType != "Demo") {
            AudioManager& audio = *AudioManager::instance;
            audio.PlayRequestedClip(audio.newHiscoreIngameSound, 1.0f);
        }
        hudView.scoreText->color = newHiscoreColor;
    }
}
