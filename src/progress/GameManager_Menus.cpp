// The way back to the menu: the end screen's return and the device's back key.
#include "rally/GameManager.h"

void GameManager::CloseEndScreen() {
    if (inGameScreen) inGameScreen->SetActive(false);
    if (menuScreen) menuScreen->SetActive(true);
    if (screenTransitionAnimator && screenTransitionAnimator->animator) screenTransitionAnimator->animator->SetState(0);
    // The same closing as a retry's: the end screen animates out and hides 0.5 s later.
    host_.sequencer.Start("RetryGameOrder", RetryGameOrder());
    UpdateXpMultiplierText();
}

void GameManager::HitBackButton() {
    // The topmost open screen takes the key. One already closing swallows it, so a double press
    // never closes two screens. With none open, a run and the menu both ignore it.
    if (endScreen && endScreen->ActiveInHierarchy()) {
        if (!endScreen->animator || endScreen->animator->state == 0) CloseEndScreen();
    }
}

void GameManager::RegisterMenus(host::Registry& r) {
    r.Method("GameManager.CloseEndScreen", [this] { CloseEndScreen(); });
    r.Method("GameManager.HitBackButton", [this] { HitBackButton(); });
}
