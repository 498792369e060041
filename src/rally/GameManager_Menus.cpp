// The way back to the menu: the end screen's return and the device's back key.
#include "host/SceneEdits.h"
#include "rally/GameManager.h"

void GameManager::CloseEndScreen() {
    host::Show(inGameScreen, false);
    host::Show(menuScreen, true);
    host::SetAnimState(screenTransitionAnimator, 0);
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

void GameManager::RegisterMenus(host::Registrar& r) {
    TR_METHOD(r, CloseEndScreen);
    TR_METHOD(r, HitBackButton);
}
