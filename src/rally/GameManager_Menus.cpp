// The menu-level screens: the way back from the end screen, the rate question, quitting, what's
// new, the additional offer screen, and the device's back key over all of them.
#include "host/SceneEdits.h"
#include "progress/DataManager.h"
#include "progress/PopUpScreen.h"
#include "progress/SettingsManager.h"
#include "rally/GameManager.h"

using rally::state;

static const std::string kAskedRatePref = "AskedRate";  // 1 once the question was asked

using host::SetText;

void GameManager::CloseEndScreen() {
    host::Show(hudView.ingameScreen, false);
    host::Show(menuView.menuScreen, true);
    if (menuView.playerBlinkUi && menuView.playerBlinkUi->animator) menuView.playerBlinkUi->animator->Play("Blink");
    host::SetAnimState(hudView.transition, 0);
    // The same closing as a retry's: the end screen animates out and hides 0.5 s later.
    host_.sequencer.Start("RetryGameOrder", RetryGameOrder());
    // The rate question waits for a return with no unlock pending, so it never lies over the cards.
    if (!state.collection.hooks.openPendingUnlocks()) TryAskingForRate();
    host_.events.Emit(rally::EndScreenClosed{});
    UpdateXpMultiplierText();
}

void GameManager::TryAskingForRate() {
    // playerLevel counts from 0: above 4 is the shown level 6.
    if (state.playerLevel <= 4 || state.buildType != "Production" || host_.prefs.GetInt(kAskedRatePref) != 0) return;
    host_.prefs.SetInt(kAskedRatePref, 1);
    popup::Open(host_, popUpsView.askForRateScreen, "CloseAskForRateOrder");
    // The desktop build has no phone store: the question names where the rating goes.
    SetText(popUpsView.askForRatePlatformDescription, links::kRatePlace);
}

void GameManager::RateGame() {
    const SettingsManager* settings = SettingsManager::instance;
    host_.OpenUrl(settings ? settings->rateGameUrl : links::kStoreListing);
    ShowPopUpMessage("Thank you!", 2.5f);
    CloseAskRate();
}

void GameManager::CloseAskRate() {
    popup::Close(host_, popUpsView.askForRateScreen, "CloseAskForRateOrder", CloseAskForRateOrder());
}

void GameManager::OpenQuitScreen() { popup::Open(host_, popUpsView.quitScreen, "CloseQuitScreenOrder"); }

void GameManager::QuitGame() { host_.RequestQuit(); }

void GameManager::CloseQuitScreen() {
    popup::Close(host_, popUpsView.quitScreen, "CloseQuitScreenOrder", CloseQuitScreenOrder());
}

void GameManager::OpenWhatsNew() { popup::Open(host_, popUpsView.whatsNewHolder, "CloseWhatsNewOrder"); }

void GameManager::CloseWhatsNew() {
    popup::Close(host_, popUpsView.whatsNewHolder, "CloseWhatsNewOrder", CloseWhatsNewOrder());
}

void GameManager::OpenAdditionalScreen(const std::string& type) {
    state.currentAdditionalScreenString = type;
    popup::Open(host_, popUpsView.additionalScreenHolder, "CloseAdditionalScreenOrder");
    if (type != "SafetyNetExpired") return;
    const bool beginner = host_.prefs.GetString(DataManager::safetyNetSourcePref) == "Beginner";
    SetText(popUpsView.additioanlScreenMessageText,
            beginner ? "your free safety net has expired" : "your limited time safety net has expired");
    if (popUpsView.additionalScreenSafetyNetExpired) popUpsView.additionalScreenSafetyNetExpired->SetActive(true);
    SetText(popUpsView.additionalScreenPriceText, state.store.hooks.priceOf("SafetyNet"));
    DataManager::instance->AddAnalyticsEvent("Additional", "ShownNet", 1);
}

void GameManager::CloseAdditionalScreen() {
    popup::Close(host_, popUpsView.additionalScreenHolder, "CloseAdditionalScreenOrder", CloseAdditionalScreenOrder());
}

void GameManager::BuyFromAdditionalScreen() {
    if (state.currentAdditionalScreenString != "SafetyNetExpired") return;
    // The purchase's delivery closes the screen; a purchase that cannot start leaves it open.
    state.store.hooks.sendToPurchases("BuySafetyNet");
    DataManager::instance->AddAnalyticsEvent("Additional", "BoughtNet", 1);
}

host::Sequence GameManager::CloseAskForRateOrder() { return DisableAfter(popUpsView.askForRateScreen); }
host::Sequence GameManager::CloseQuitScreenOrder() { return DisableAfter(popUpsView.quitScreen); }
host::Sequence GameManager::CloseWhatsNewOrder() { return DisableAfter(popUpsView.whatsNewHolder); }
host::Sequence GameManager::CloseAdditionalScreenOrder() { return DisableAfter(popUpsView.additionalScreenHolder); }

void GameManager::HitBackButton() {
    // The topmost open screen takes the key (the launch lists them, top first); with none, the
    // menu asks whether to quit and a run ignores the key.
    if (!host_.screens.Back() && !state.gameOn) OpenQuitScreen();
}

void GameManager::RegisterMenus(host::Registrar& r) {
    TR_METHOD(r, CloseEndScreen);
    TR_METHOD(r, TryAskingForRate);
    TR_METHOD(r, RateGame);
    TR_METHOD(r, CloseAskRate);
    TR_METHOD(r, OpenQuitScreen);
    TR_METHOD(r, QuitGame);
    TR_METHOD(r, CloseQuitScreen);
    TR_METHOD(r, OpenWhatsNew);
    TR_METHOD(r, CloseWhatsNew);
    TR_METHOD(r, OpenAdditionalScreen);
    TR_METHOD(r, CloseAdditionalScreen);
    TR_METHOD(r, BuyFromAdditionalScreen);
    TR_METHOD(r, HitBackButton);
}
