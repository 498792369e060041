#pragma once
#include <string>

#include "host/Host.h"

// The project's own pages, set where it is built (CMake's TABLERALLY_HOMEPAGE).
#ifndef TABLERALLY_HOMEPAGE
#define TABLERALLY_HOMEPAGE "https://tablerally.github.io/"
#endif

// The links the build points at. A build for a store points the rating at its listing and names
// that store in the rate question; the manager's fields start from them, and the console can
// point a running game elsewhere.
namespace links {
inline constexpr const char* kStoreListing = TABLERALLY_HOMEPAGE "rate";
inline constexpr const char* kPrivacyPolicy = TABLERALLY_HOMEPAGE "privacy";
inline constexpr const char* kRatePlace = "on its page?";  // ends "Would you rate Table Rally"
}  // namespace links

// The settings screen: the sound and music switches kept in the store, the links out, and the
// hidden reset-progress control.
class SettingsManager {
public:
    static inline SettingsManager* instance = nullptr;

    static inline const std::string audioOnPref = "AudioOn";
    static inline const std::string musicOnPref = "MusicOn";

    explicit SettingsManager(host::Host& host);
    ~SettingsManager();
    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;

    // Scene references. Purchases are restored from the full-screen store's control, not here.
    host::SceneObject* settingsScreen = nullptr;  // its animator: 0 shown, 1 closing
    host::SceneObject* settingsRateGameButton = nullptr;
    host::SceneObject* resetProgressButton = nullptr;
    host::SceneObject* audioOnHolder = nullptr;
    host::SceneObject* audioOffHolder = nullptr;
    host::SceneObject* musicOnHolder = nullptr;
    host::SceneObject* musicOffHolder = nullptr;

    int tappedMusic = 0;  // taps on the music switch during this visit
    // Seven taps in one visit: far more than a player flicking music off and on by mistake,
    // few enough for support to talk someone through.
    int resetRevealTaps = 7;
    std::string rateGameUrl = links::kStoreListing;
    std::string privacyPolicyUrl = links::kPrivacyPolicy;

    void FirstFrame();  // applies the stored switches
    void OpenSettings();
    void EnterSettings();
    void CloseSettings();
    void AudioOnOff();
    void MusicOnOff();
    void UpdateSwitches();
    void OpenPrivacyPolicy();
    host::Sequence CloseSettingsOrder();

    void Register(host::Registry& registry);

private:
    // Off only once the player switched it off; absent is on.
    bool IsOn(const std::string& pref) const { return !host_.prefs.HasKey(pref) || host_.prefs.GetInt(pref) != 0; }
    void Flip(const std::string& pref);

    host::Host& host_;
};
