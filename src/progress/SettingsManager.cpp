#include "progress/SettingsManager.h"

#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/PopUpScreen.h"

SettingsManager::SettingsManager(host::Host& host) : host_(host) { instance = this; }

SettingsManager::~SettingsManager() {
    if (instance == this) instance = nullptr;
}

using host::Show;

void SettingsManager::FirstFrame() {
    // Both switches start on and are stored from the first launch; a tampered value (not 0 or
    // 1) is put back to on.
    for (const std::string* pref : {&audioOnPref, &musicOnPref}) {
        const std::optional<int> stored = DataManager::StoredInt(host_.prefs, *pref);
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
    tappedMusic = 0;
    Show(settingsRateGameButton, true);
    UpdateSwitches();
}

void SettingsManager::CloseSettings() {
    popup::Close(host_, settingsScreen, "CloseSettingsOrder", CloseSettingsOrder());
}

host::Sequence SettingsManager::CloseSettingsOrder() {
    co_await host::WaitSeconds{popup::kCloseSeconds};
    if (settingsScreen) settingsScreen->SetActive(false);
}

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

void SettingsManager::UpdateSwitches() {
    const bool audioOn = IsOn(audioOnPref), musicOn = IsOn(musicOnPref);
    Show(audioOnHolder, audioOn);
    Show(audioOffHolder, !audioOn);
    Show(musicOnHolder, musicOn);
    Show(musicOffHolder, !musicOn);
}

void SettingsManager::OpenPrivacyPolicy() { host_.OpenUrl(privacyPolicyUrl); }

void SettingsManager::Register(host::Registry& r) {
    r.Field("SettingsManager.settingsScreen", settingsScreen);
    r.Field("SettingsManager.settingsRateGameButton", settingsRateGameButton);
    r.Field("SettingsManager.resetProgressButton", resetProgressButton);
    r.Field("SettingsManager.audioOnHolder", audioOnHolder);
    r.Field("SettingsManager.audioOffHolder", audioOffHolder);
    r.Field("SettingsManager.musicOnHolder", musicOnHolder);
    r.Field("SettingsManager.musicOffHolder", musicOffHolder);
    r.Field("SettingsManager.tappedMusic", tappedMusic);
    r.Field("SettingsManager.resetRevealTaps", resetRevealTaps);
    r.Field("SettingsManager.rateGameUrl", rateGameUrl);
    r.Field("SettingsManager.privacyPolicyUrl", privacyPolicyUrl);

    r.Method("SettingsManager.OpenSettings", [this] { OpenSettings(); });
    r.Method("SettingsManager.EnterSettings", [this] { EnterSettings(); });
    r.Method("SettingsManager.CloseSettings", [this] { CloseSettings(); });
    r.Method("SettingsManager.AudioOnOff", [this] { AudioOnOff(); });
    r.Method("SettingsManager.MusicOnOff", [this] { MusicOnOff(); });
    r.Method("SettingsManager.UpdateSwitches", [this] { UpdateSwitches(); });
    r.Method("SettingsManager.OpenPrivacyPolicy", [this] { OpenPrivacyPolicy(); });
}
