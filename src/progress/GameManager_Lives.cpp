// Lives and the real-time clocks: the life clock, the safety net, the free gift and the save clock.
#include <algorithm>
#include <climits>
#include <cmath>

#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

namespace {

// A null object is skipped, so a scene without this part still runs.
void Show(host::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

void WriteClock(const std::vector<host::SceneObject*>& texts, const std::string& time) {
    for (host::SceneObject* t : texts)
        if (t && t->text) t->text->text = time;
}

}  // namespace

// A life spent while the clock already runs leaves the remaining time alone. With a maximum of 5,
// going from 5 to 4 starts a full period, and going from 4 to 3 keeps whatever is left of it.
// Nothing here stops at zero, so the count can go negative.
void GameManager::UseLife() {
    // The clock starts at the first life spent from full.
    if (lives == maxLives) {
        livesTimer = defaultLifeTimer;
        lifeTimerRunning = true;
    }
    lives = host::SaturatingAdd(lives, -1);  // the console may have set any count
    UpdateAmountText("Lives");
    UpdatePlayButtons();
    host_.prefs.SetInt(DataManager::livesPref, lives);
}

// An unknown type adds nothing, but the count is still capped, shown and stored.
void GameManager::RestoreLife(const std::string& type) {
    if (type == "Single" || type == "Idle" || type == "PowerUp") lives = host::SaturatingAdd(lives, 1);
    else if (type == "All") lives = maxLives;
    lives = std::min(lives, maxLives);
    UpdateAmountText("Lives");

    if (lives == maxLives) {
        // Only the running flag is cleared. livesTimer keeps its last value, and UseLife refills
        // it when the next life is spent from full.
        lifeTimerRunning = false;
        if (!HasUnlimitedLives()) SendOutLifeNotification("Full");
    } else if (type == "Single") {
        // Only the clock's own restore begins a new period here. "Idle" gets its time from
        // NegateTimeFromLifeTimer, and "PowerUp" must not disturb the period already running.
        livesTimer = defaultLifeTimer;
        lifeTimerRunning = true;
        if (!gameOn) SendOutLifeNotification("Single");
    }
    UpdatePlayButtons();
    host_.prefs.SetInt(DataManager::livesPref, lives);
}

void GameManager::RefuseWithoutLives() {
    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.mildErrorSound, 1.0f);
    SendOutLifeNotification("Out");
}

void GameManager::StartRestoringLife() {
    livesTimer = defaultLifeTimer;
    lifeTimerRunning = true;
}

// Pays out the time away one period at a time. With a period of 180 s, 50 s on the clock and 300 s
// away, the first round restores a life and leaves 250 s, the second restores another and leaves
// 70 s, and the third stops with 110 s on the clock. The negated comparison also turns away NaN,
// which a plain test for less than zero would let through.
void GameManager::NegateTimeFromLifeTimer(float seconds) {
    // Time away is never negative, and a clock of no number would restore without end.
    if (!(seconds >= 0.0f) || std::isinf(seconds)) return;
    // RestoreLife clears lifeTimerRunning at full lives, which ends the loop and drops the time
    // left over. The bound of 100 rounds ends it in any other case.
    for (int round = 0; round < 100 && lifeTimerRunning; ++round) {
        const float before = livesTimer;
        livesTimer -= seconds;
        if (livesTimer > 0.0f) return;
        livesTimer = defaultLifeTimer;
        RestoreLife("Idle");
        // The restored life cost what the clock held at the start of the round, not a full period.
        seconds -= before;
    }
}

void GameManager::SaveLifeTimer() { host_.prefs.SetFloat(DataManager::livesTimerPref, livesTimer); }

void GameManager::UpdateLivesTimers() {
    // At full lives the stopped clock still holds an old time, so the word is shown instead.
    WriteClock(livesTimerTexts, lives >= maxLives ? "FULL" : DataManager::GetTimeWithFloat(livesTimer));
}

void GameManager::UpdateSafetyNetTimers() { WriteClock(safetyNetTimerTexts, DataManager::GetTimeWithFloat(safetyNetTimer)); }

void GameManager::UpdateFreeGiftTimers() { WriteClock(freeGiftTimerTexts, DataManager::GetTimeWithFloat(freeGiftTimer)); }

void GameManager::UpdatePlayButtons() {
    // Only exactly zero counts as out of lives. A count below zero, possible with unlimited lives,
    // keeps the play color.
    const bool hasLives = lives != 0;
    for (host::SceneObject* button : {playButtonImage, retryButtonImage})
        if (button) button->color = hasLives ? playGreenColor : playOrangeColor;
    Show(retrySymbolsLives, hasLives);
    Show(retrySymbolsNoLives, !hasLives);
}

void GameManager::SendOutLifeNotification(const std::string& type) {
    AudioManager& audio = *AudioManager::instance;
    std::string text;
    host::Color base;
    if (type == "Full") {
        audio.PlayRequestedClip(audio.fullLivesSound, 0.6f);
        text = "full lives";
        base = livesNotificationFullLivesColor;
    } else if (type == "Single") {
        audio.PlayRequestedClip(audio.restoreLivesSound, 0.3f);
        text = "life restored";
        base = livesNotificationRestoredColor;
    } else if (type == "Out") {
        text = "out of lives";  // the caller plays the error sound
        base = livesNotificationOutOfLivesColor;
    } else {
        return;  // a banner with another's text would mislead
    }
    // The sound has been played by now, so it is heard even where there is no banner.
    if (!livesNotification) return;
    if (!livesNotification->ActiveSelf()) livesNotification->SetActive(true);
    if (livesNotificationText && livesNotificationText->text) livesNotificationText->text->text = text;
    if (livesNotificationBaseImage) livesNotificationBaseImage->color = base;
    // The clip slides the banner in and out again.
    if (livesNotification->animator) {
        livesNotification->animator->Stop();
        livesNotification->animator->Play("LifeBanner");
    }
}

void GameManager::StartSafetyNetTimer() { Show(safetyNetTimerHolder, true); }

// The value 2 marks an expiry in the middle of a run, whose own end must not bring up the screen;
// 1 marks an expiry between runs.
void GameManager::EndSafetyNetTimer() {
    // The expired-net screen waits for the end of the first run that starts after the expiry.
    if (host_.prefs.GetInt(DataManager::hasPurchasedSafetyNet) == 0) promoteSafetyNetAfterThisGame = gameOn ? 2 : 1;
    safetyNetTimer = 0.0f;
    // Stored at once rather than at the next periodic save. LoadClocks reads a stored 0 as an
    // ended net, while a missing value would grant a new one.
    host_.prefs.SetFloat(DataManager::safetyNetTimerPref, safetyNetTimer);
    Show(safetyNetTimerHolder, false);
}

void GameManager::ConstantTimerUpdates() {
    constantUpdating = 10.0f;
    host_.prefs.SetFloat(DataManager::safetyNetTimerPref, safetyNetTimer);
    host_.prefs.SetFloat(DataManager::freeGiftTimerPref, freeGiftTimer);
    // The life clock and the time of day are saved together, because the next launch takes the
    // time since the saved moment off the saved clock. Saving only one would count some seconds
    // twice or not at all.
    SaveLifeTimer();
    SaveTime();
}

int GameManager::GetCurrentCoinAdPrice() const {
    // Level 0 gives 40, level 10 gives 90, and from level 22 on the price stays at 150. The sum is
    // made in long long, so an extreme level cannot overflow before the clamp.
    return static_cast<int>(std::clamp(playerLevel * 5LL + 40, static_cast<long long>(INT_MIN), 150LL));
}

// ---- Every frame ----

void GameManager::UpdateFreeGiftClock() {
    // A clock already at zero skips this block, so the promotion is set once, on the frame that
    // crosses zero.
    if (freeGiftTimer > 0.0f) {
        freeGiftTimer -= host_.time.deltaTime;
        if (freeGiftTimer <= 0.0f) {
            freeGiftTimer = 0.0f;
            promoteFreeGiftAfterThisGame = true;
        }
    }
    UpdateFreeGiftTimers();
}

void GameManager::UpdateSafetyNetClock() {
    if (safetyNetTimer > 0.0f) {
        safetyNetTimer -= host_.time.deltaTime;
        if (safetyNetTimer <= 0.0f) {
            safetyNetTimer = 0.0f;
            EndSafetyNetTimer();
        }
    }
    UpdateSafetyNetTimers();
}

void GameManager::UpdateSaveClock() {
    constantUpdating -= host_.time.deltaTime;
    if (constantUpdating < 0.0f) ConstantTimerUpdates();
}

void GameManager::UpdateLifeClock() {
    if (lifeTimerRunning && appFocusOn) {
        if (livesTimer > 0.0f) livesTimer -= host_.time.deltaTime;
        // RestoreLife either refills the timer or stops the clock, so one expiry is not paid again
        // on the next frame.
        if (livesTimer <= 0.0f) RestoreLife("Single");
    }
    UpdateLivesTimers();
}
