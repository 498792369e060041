/*
 * Keeps the sound and music switches in the preference store and drives the audio and the settings
 * screen from it. A tap writes the store first; the audio manager and the on/off pictures are then
 * set by reading it back, so the store is the one source of truth. Closing runs as a timed
 * sequence.
 */
#include "progress/SettingsManager.h"

#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/PopUpScreen.h"

SettingsManager::SettingsManager(host::Host& host) : host_(host) { instance = this; }

SettingsManager::~SettingsManager() {
    // A newer manager may already have taken the pointer; only the current one clears it.
    if (instance == this) instance = nullptr;
}

using host::Show;

void SettingsManager::FirstFrame() {
    // Both switches start on and are stored from the first launch; a tampered value (not 0 or
    // 1) is put back to on.
    for (const std::string* pref : {&audioOnPref, &musicOnPref}) {
        const std::optional<int> stored = DataManager::StoredInt(host_.prefs, *pref);
        // An empty optional differs from both 0 and 1, so a missing value is written as 1 here
        // too.
        if (stored != 0 && stored != 1) host_.prefs.SetInt(*pref, 1);
    }
    if (AudioManager* audio = AudioManager::instance) {
        audio->AudioOnOff(IsOn(audioOnPref) ? "On" : "Off");
        audio->MusicOnOff(IsOn(musicOnPref) ? "On" : "Off");
    }
    UpdateSwitches();
}

void SettingsManager::OpenSettings() {
    popup::Open(host_, settingsScreen, "CloseSettingsOrder");
    EnterSettings();
}

void SettingsManager::EnterSettings() {
    // The count belongs to one visit: without this reset, taps from earlier visits would add up
    // and reveal the reset control.
    tappedMusic = 0;
    Show(settingsRateGameButton, true);
    UpdateSwitches();
}

void SettingsManager::CloseSettings() {
    popup::Close(host_, settingsScreen, "CloseSettingsOrder", CloseSettingsOrder());
}

host::Sequence SettingsManager::CloseSettingsOrder() {
    co_await host::WaitSeconds{popup::kCloseSeconds};
    // The screen is hidden only after the closing time has passed, and the pointer is tested then,
    // not before the wait.
    if (settingsScreen) settingsScreen->SetActive(false);
}

// A missing key counts as on, so a first flip stores 0.
void SettingsManager::Flip(const std::string& pref) { host_.prefs.SetInt(pref, IsOn(pref) ? 0 : 1); }

void SettingsManager::AudioOnOff() {
    Flip(audioOnPref);
    if (AudioManager::instance) AudioManager::instance->AudioOnOff(IsOn(audioOnPref) ? "On" : "Off");
    UpdateSwitches();
}

void SettingsManager::MusicOnOff() {
    Flip(musicOnPref);
    if (AudioManager::instance) AudioManager::instance->MusicOnOff(IsOn(musicOnPref) ? "On" : "Off");
    UpdateSwitches();
    // Once shown, the reset control stays until the scene is built again.
    if (++tappedMusic >= resetRevealTaps) Show(resetProgressButton, true);
}

// Shows exactly one holder of each pair, judged by the stored values. Call it after any change to
// them, or the screen keeps the old state.
void SettingsManager::UpdateSwitches() {
    const bool audioOn = IsOn(audioOnPref), musicOn = IsOn(musicOnPref);
    Show(audioOnHolder, audioOn);
    Show(audioOffHolder, !audioOn);
    Show(musicOnHolder, musicOn);
    Show(musicOffHolder, !musicOn);
}

void SettingsManager::OpenPrivacyPolicy() { host_.OpenUrl(privacyPolicyUrl); }

void SettingsManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "SettingsManager");
    TR_FIELDS(r, settingsScreen, settingsRateGameButton, resetProgressButton, audioOnHolder, audioOffHolder);
    TR_FIELDS(r, musicOnHolder, musicOffHolder, tappedMusic, resetRevealTaps, rateGameUrl, privacyPolicyUrl);

    TR_METHOD(r, OpenSettings);
    TR_METHOD(r, EnterSettings);
    TR_METHOD(r, CloseSettings);
    TR_METHOD(r, AudioOnOff);
    TR_METHOD(r, MusicOnOff);
    TR_METHOD(r, UpdateSwitches);
    TR_METHOD(r, OpenPrivacyPolicy);
}
