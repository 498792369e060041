// The saved-state loader on arbitrary key/value/type triples: whatever the store holds, the game
// launches, plays and keeps its numbers sane.
#include <iterator>

#include "FuzzGame.h"

namespace {
// Every key the game reads, so most triples land on one; other bytes make keys of their own.
const std::string* const kKeys[] = {
    &DataManager::currencyPref, &DataManager::specialCurrencyPref, &DataManager::hiscorePref,
    &DataManager::livesPref, &DataManager::livesTimerPref, &DataManager::xpPref, &DataManager::levelPref,
    &DataManager::totalShotsPref, &DataManager::diaAdsWatches, &DataManager::safetyNetTimerPref,
    &DataManager::safetyNetSourcePref, &DataManager::freeGiftTimerPref, &DataManager::selectedCharacterPref,
    &DataManager::selectedRacketPref, &DataManager::selectedBallPref, &DataManager::selectedMapsPref,
    &DataManager::characterOwnagePref, &DataManager::racketOwnagePref, &DataManager::ballOwnagePref,
    &DataManager::mapOwnagePref, &DataManager::hasPurchasedUnlimitedLivesPref, &DataManager::hasPurchasedDoubleXp,
    &DataManager::hasPurchasedDoubleCoins, &DataManager::hasPurchasedSafetyNet,
    &DataManager::hasPurchasedChallengeSlot2pref, &DataManager::hasPurchasedChallengeSlot3pref,
    &DataManager::challenge1objectiveStringPref, &DataManager::challenge2objectiveStringPref,
    &DataManager::challenge3objectiveStringPref, &DataManager::challenge1goalPref, &DataManager::challenge2goalPref,
    &DataManager::challenge3goalPref, &DataManager::challenge1progressPref, &DataManager::challenge2progressPref,
    &DataManager::challenge3progressPref, &DataManager::challenge1statePref, &DataManager::challenge2statePref,
    &DataManager::challenge3statePref, &DataManager::challenge1timerPref, &DataManager::challenge2timerPref,
    &DataManager::challenge3timerPref, &DataManager::challenge1rewardTypePref, &DataManager::challenge2rewardTypePref,
    &DataManager::challenge3rewardTypePref, &DataManager::challenge1rewardAmountPref,
    &DataManager::challenge2rewardAmountPref, &DataManager::challenge3rewardAmountPref,
};
const std::string kPlainKeys[] = {"AdsOn", "TutorialCompleted", "VerNum", "sysString", "FirstChallenge",
                                  "ChallengePayout"};
constexpr size_t kKnown = std::size(kKeys) + std::size(kPlainKeys);

std::string PickKey(fuzz::Bytes& in) {
    const size_t pick = in.U8();
    if (pick < std::size(kKeys)) return *kKeys[pick];
    if (pick < kKnown) return kPlainKeys[pick - std::size(kKeys)];
    return in.Text(16);
}

void PutValue(fuzz::Bytes& in, host::PrefStore& prefs, const std::string& key) {
    switch (in.U8() % 3) {
        case 0: prefs.SetInt(key, static_cast<int>(in.U32())); break;
        case 1: prefs.SetFloat(key, in.F32()); break;
        default: prefs.SetString(key, in.Text(48)); break;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Bytes in(data, size);
    fuzz::Session s;
    // Usually a finished tutorial of this version, so that the loader reads the rest, not a wipe.
    const uint8_t head = in.U8();
    if (head & 1) s.prefs.SetInt("TutorialCompleted", 1);
    if (head & 2) s.prefs.SetInt("VerNum", 3);
    const int triples = in.U8() % 32;
    for (int k = 0; k < triples && !in.Empty(); ++k) {
        const std::string key = PickKey(in);
        PutValue(in, s.prefs, key);
    }
    s.clock.Advance(static_cast<double>(in.U32()) * ((head & 4) ? 1.0 : -1.0));

    game::LaunchOptions options;
    options.seed = in.U8();
    s.game.Launch(options);
    for (int k = 0; k < 30; ++k) {
        s.game.Frame();
        fuzz::CheckInvariants(s.game, true);
    }
    // A run and its end, so the loaded numbers are spent and saved again. Untouched, a run waits
    // for the player's serve for ever: it is ended as a missed ball ends it.
    auto frames = [&](int n) {
        for (int k = 0; k < n; ++k) {
            s.game.Frame();
            fuzz::CheckInvariants(s.game, true);
        }
    };
    s.game.Manager().StartGame("Menu");
    frames(60);
    s.game.Manager().EndGame("Bounds");
    frames(120);  // the end screen's counting and the store's writes
    return 0;
}
