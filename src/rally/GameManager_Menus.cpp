// The menu-level screens: the way back from the end screen, the rate question, quitting, what's
// new, the additional offer screen, and the device's back key over all of them.
#include "host/SceneEdits.h"
#include "progress/DataManager.h"
#include "progress/PopUpScreen.h"
#include "progress/SettingsManager.h"
#include "progress/SocialManager.h"
#include "rally/GameManager.h"

static const std::string kAskedRatePref = "AskedRate";  // 1 once the question was asked

using host::SetText;

void GameManager::CloseEndScreen() {
    host::Show(hudView.ingameScreen, false);
    host::Show(menuView.menuScreen, true);
    if (menuView.playerBlinkUi && menuView.playerBlinkUi->animator) menuView.playerBlinkUi->animator->Play("Blink");
    host::SetAnimState(hudView.transition, 0);
    // The same closing as a retry's: the end screen animates out and hides 0.5 s later.
    host_.sequencer.Start("RetryGameOrder", RetryGameOrder());
    // Unlocks take this turn once they exist; the rate question waits for a return with none.
    TryAskingForRate();
    UpdateXpMultiplierText();
    host_.events.Emit(rally::EndScreenClosed{});
}

void GameManager::TryAskingForRate() {
    // playerLevel counts from 0: above 4 is the shown level 6.
    if (playerLevel <= 4 || buildType != "Production" || host_.prefs.GetInt(kAskedRatePref) != 0) return;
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
    currentAdditionalScreenString = type;
    popup::Open(host_, popUpsView.additionalScreenHolder, "CloseAdditionalScreenOrder");
    if (type != "SafetyNetExpired") return;
    const bool beginner = host_.prefs.GetString(DataManager::safetyNetSourcePref) == "Beginner";
    SetText(popUpsView.additioanlScreenMessageText,
            beginner ? "your free safety net has expired" : "your limited time safety net has expired");
    if (popUpsView.additionalScreenSafetyNetExpired) popUpsView.additionalScreenSafetyNetExpired->SetActive(true);
    SetText(popUpsView.additionalScreenPriceText, store.hooks.priceOf("SafetyNet"));
    DataManager::instance->AddAnalyticsEvent("Additional", "ShownNet", 1);
}

void GameManager::CloseAdditionalScreen() {
    popup::Close(host_, popUpsView.additionalScreenHolder, "CloseAdditionalScreenOrder", CloseAdditionalScreenOrder());
}

void GameManager::BuyFromAdditionalScreen() {
    if (currentAdditionalScreenString != "SafetyNetExpired") return;
    // The purchase's delivery closes the screen; a purchase that cannot start leaves it open.
    store.hooks.sendToPurchases("BuySafetyNet");
    DataManager::instance->AddAnalyticsEvent("Additional", "BoughtNet", 1);
}

host::Sequence GameManager::CloseAskForRateOrder() { return DisableAfter(popUpsView.askForRateScreen); }
host::Sequence GameManager::CloseQuitScreenOrder() { return DisableAfter(popUpsView.quitScreen); }
host::Sequence GameManager::CloseWhatsNewOrder() { return DisableAfter(popUpsView.whatsNewHolder); }
host::Sequence GameManager::CloseAdditionalScreenOrder() { return DisableAfter(popUpsView.additionalScreenHolder); }

void GameManager::HitBackButton() {
    // The topmost open screen takes the key, tested from the top down. One already closing
    // swallows it, so a double press never closes two screens.
    // The challenges screen lies over the collection's panel; the unlocks its closing may open
    // take the key once it has gone.
    if (challenges.hooks.hitBackButton()) return;
    if (collection.hooks.hitBackButton()) return;
    SettingsManager* settings = SettingsManager::instance;
    struct Layer {
        host::SceneObject* screen;
        void (*close)(GameManager&, SettingsManager*);
    };
    const Layer layers[] = {
        {popUpsView.whatsNewHolder, [](GameManager& gm, SettingsManager*) { gm.CloseWhatsNew(); }},
        {popUpsView.quitScreen, [](GameManager& gm, SettingsManager*) { gm.CloseQuitScreen(); }},
        {popUpsView.askForRateScreen, [](GameManager& gm, SettingsManager*) { gm.CloseAskRate(); }},
        {settings ? settings->settingsScreen : nullptr, [](GameManager&, SettingsManager* s) { s->CloseSettings(); }},
        {SocialManager::instance ? SocialManager::instance->leaderboardScreen : nullptr,
         [](GameManager&, SettingsManager*) { SocialManager::instance->CloseFullLeaderboards(); }},
        {popUpsView.additionalScreenHolder, [](GameManager& gm, SettingsManager*) { gm.CloseAdditionalScreen(); }},
        {endScreenView.endScreen, [](GameManager& gm, SettingsManager*) { gm.CloseEndScreen(); }},
    };
    for (const Layer& layer : layers) {
        if (!popup::IsShowing(layer.screen)) continue;
        if (!popup::IsClosing(layer.screen)) layer.close(*this, settings);
        return;
    }
    // Nothing open: the menu asks whether to quit; a run ignores the key.
    if (!gameOn) OpenQuitScreen();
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
