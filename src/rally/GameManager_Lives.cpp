// Lives and the real-time clocks: the life clock, the safety net, the free gift and the save clock.
#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

using rally::state;

using host::Show;

// Called by EndRun for a run of more than 4 points that used no continue. The amount and the
// buttons are refreshed after the count is spent, since the buttons are coloured from state.lives.
void GameManager::UseLife() {
    economy_.lives.Use(state.lives, state.maxLives);
    ShowAmount(Amount::Lives);
    UpdatePlayButtons();
}

// The life clock calls this with Single and NegateTimeFromLifeTimer with Idle. The result picks
// the banner: Full is announced even during a run, but not to a player with unlimited lives, while
// One is held back as long as a run is on.
void GameManager::RestoreLife(progress::LifeSource source) {
    const progress::Lives::Restored restored = economy_.lives.Restore(source, state.lives, state.maxLives);
    ShowAmount(Amount::Lives);
    if (restored == progress::Lives::Restored::Full && !HasUnlimitedLives()) ShowLifeNotice(LifeNotice::Full);
    if (restored == progress::Lives::Restored::One && !state.gameOn) ShowLifeNotice(LifeNotice::Single);
    UpdatePlayButtons();
    economy_.lives.SaveCount(state.lives);
}

void GameManager::RefuseWithoutLives() {
    // The plug screen is told where the refusal happened: "GameOver" while the end screen is
    // active, otherwise "Menu", which also covers a scene with no end screen.
    state.collection.hooks.openPlugScreen(endScreenView.endScreen && endScreenView.endScreen->ActiveSelf() ? "GameOver" : "Menu", "Lives");
    AudioManager& audio = *AudioManager::instance;
    // ShowLifeNotice plays nothing for Out, so the error sound has to come from here.
    audio.PlayRequestedClip(audio.mildErrorSound, 1.0f);
    ShowLifeNotice(LifeNotice::Out);
}

void GameManager::StartRestoringLife() { economy_.lives.StartClock(); }

void GameManager::NegateTimeFromLifeTimer(float seconds) {
    // A life gained by shortening the clock goes through RestoreLife, so the amount, banner,
    // buttons and saved count are handled as for a normal tick.
    economy_.lives.TakeTime(seconds, [this] { RestoreLife(progress::LifeSource::Idle); });
}

void GameManager::SaveLifeTimer() { economy_.lives.SaveTimer(); }

void GameManager::UpdateLivesTimers() {
    // A count above the maximum also reads as full.
    const bool full = state.lives >= state.maxLives;
    const float left = economy_.lives.livesTimer;
    // -1 takes the place of the seconds when lives are full. The number and the text both depend
    // on the same flag, so they change together.
    livesClock_.Show(clocksView.livesTimerTexts, full ? -1 : DataManager::ClockSeconds(left),
                     [full, left] { return full ? std::string("FULL") : DataManager::GetTimeWithFloat(left); });
}

void GameManager::UpdateSafetyNetTimers() {
    const float left = state.safetyNetTimer;
    safetyNetClock_.Show(clocksView.safetyNetTimerTexts, DataManager::ClockSeconds(left),
                         [left] { return DataManager::GetTimeWithFloat(left); });
}

void GameManager::UpdateFreeGiftTimers() {
    const float left = state.freeGiftTimer;
    freeGiftClock_.Show(clocksView.freeGiftTimerTexts, DataManager::ClockSeconds(left),
                        [left] { return DataManager::GetTimeWithFloat(left); });
    // "free gift in 0:00" would read as a wait: a ready gift says so.
    const bool ready = state.freeGiftTimer <= 0.0f;
    Show(clocksView.freeGiftCountdown, !ready);
    Show(clocksView.freeGiftReadyText, ready);
}

// This only paints the hint: green or orange buttons and the matching retry symbols. The refusal
// itself is made in StartRun and RetryGame, so a new rule about who may play belongs there too.
void GameManager::UpdatePlayButtons() {
    const bool hasLives = state.lives != 0;
    for (host::SceneObject* button : {menuView.playButtonImage, endScreenView.retryButtonImage})
        if (button) button->color = hasLives ? playGreenColor : playOrangeColor;
    Show(endScreenView.retrySymbolsLives, hasLives);
    Show(endScreenView.retrySymbolsNoLives, !hasLives);
}

void GameManager::SendOutLifeNotification(const std::string& type) {
    // A banner with another's text would mislead, so another name shows none.
    if (type == "Full") ShowLifeNotice(LifeNotice::Full);
    else if (type == "Single") ShowLifeNotice(LifeNotice::Single);
    else if (type == "Out") ShowLifeNotice(LifeNotice::Out);
}

// The sound is chosen before the banner is looked up, so a scene without a banner still plays the
// full or restored clip.
void GameManager::ShowLifeNotice(LifeNotice notice) {
    AudioManager& audio = *AudioManager::instance;
    std::string text;
    host::Color base;
    switch (notice) {
        case LifeNotice::Full:
            audio.PlayRequestedClip(audio.fullLivesSound, 0.6f);
            text = "full lives";
            base = livesNotificationFullLivesColor;
            break;
        case LifeNotice::Single:
            audio.PlayRequestedClip(audio.restoreLivesSound, 0.3f);
            text = "life restored";
            base = livesNotificationRestoredColor;
            break;
        case LifeNotice::Out:
            text = "out of lives";  // the caller plays the error sound
            base = livesNotificationOutOfLivesColor;
            break;
    }
    if (!clocksView.livesNotification) return;
    if (!clocksView.livesNotification->ActiveSelf()) clocksView.livesNotification->SetActive(true);
    host::SetText(clocksView.livesNotificationText, text);
    if (clocksView.livesNotificationBaseImage) clocksView.livesNotificationBaseImage->color = base;
    // The clip slides the banner in; it goes again after its time (a new one restarts it), so it
    // never stays over the rally or another screen's title, nor outlives what it said.
    if (clocksView.livesNotification->animator) {
        // Stopped first so that a notice arriving while the banner is still up plays its slide
        // from the start.
        clocksView.livesNotification->animator->Stop();
        clocksView.livesNotification->animator->Play("LifeBanner");
    }
    // The pending hide belongs to the previous notice; left running, it would take this one down
    // early.
    host_.sequencer.Stop("LifeBannerOrder");
    host_.sequencer.Start("LifeBannerOrder", HideLifeBannerAfter(kLifeBannerSeconds));
}

// The seconds are taken by value, so the coroutine keeps its own copy across the wait.
host::Sequence GameManager::HideLifeBannerAfter(float seconds) {
    co_await host::WaitSeconds{seconds};
    if (clocksView.livesNotification) clocksView.livesNotification->SetActive(false);
}

// Sets no time: UpdateSafetyNetClock counts only while state.safetyNetTimer is above 0, so that
// must be filled separately.
void GameManager::StartSafetyNetTimer() { Show(clocksView.safetyNetTimerHolder, true); }

// EndGameOrder takes one off promoteSafetyNetAfterThisGame per run and opens the screen when it
// reaches 0. An expiry in the menu stores 1, so the next run's end shows it; one during a run
// stores 2, so this run's end leaves 1 and the following one shows it. With a purchased net the
// counter is left alone.
void GameManager::EndSafetyNetTimer() {
    // The expired-net screen waits for the end of the first run that starts after the expiry.
    if (host_.prefs.GetInt(DataManager::hasPurchasedSafetyNet) == 0) promoteSafetyNetAfterThisGame = state.gameOn ? 2 : 1;
    state.safetyNetTimer = 0.0f;
    // Written at once, as the periodic save may be up to 10 s away and the old remainder would
    // stay stored until then.
    host_.prefs.SetFloat(DataManager::safetyNetTimerPref, state.safetyNetTimer);
    Show(clocksView.safetyNetTimerHolder, false);
}

void GameManager::ConstantTimerUpdates() {
    // Rearmed on every call, so a save asked for from the console also pushes the next periodic
    // one a full 10 s away.
    constantUpdating = 10.0f;
    host_.prefs.SetFloat(DataManager::safetyNetTimerPref, state.safetyNetTimer);
    host_.prefs.SetFloat(DataManager::freeGiftTimerPref, state.freeGiftTimer);
    SaveLifeTimer();
    SaveTime();
    host_.events.Emit(rally::ClocksSaved{});
}

int GameManager::GetCurrentCoinAdPrice() const { return progress::Wallet::CoinAdPrice(state.playerLevel); }

// ---- Every frame ----

void GameManager::UpdateFreeGiftClock() {
    // The guard makes the ready branch fire once per countdown. With 0.01 s left and a 0.016 s
    // frame the timer falls to -0.006, is set to 0 and the event goes out; later frames skip the
    // block until the timer is set above 0 again.
    if (state.freeGiftTimer > 0.0f) {
        state.freeGiftTimer -= host_.time.deltaTime;
        if (state.freeGiftTimer <= 0.0f) {
            state.freeGiftTimer = 0.0f;
            promoteFreeGiftAfterThisGame = true;
            host_.events.Emit(rally::FreeGiftReady{});
        }
    }
    UpdateFreeGiftTimers();
}

void GameManager::UpdateSafetyNetClock() {
    if (state.safetyNetTimer > 0.0f) {
        state.safetyNetTimer -= host_.time.deltaTime;
        if (state.safetyNetTimer <= 0.0f) {
            state.safetyNetTimer = 0.0f;
            // Reached once per countdown, for the same reason as the gift; it stores the zero and
            // hides the holder.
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
    // A true Tick means a life is due. RestoreLife runs before the texts are updated, so they show
    // the new count in the same frame.
    if (economy_.lives.Tick(host_.time.deltaTime, state.appFocusOn)) RestoreLife(progress::LifeSource::Single);
    UpdateLivesTimers();
}
