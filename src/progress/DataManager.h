#pragma once
#include <string>

#include "host/Host.h"

// The saved state's keys. Keys never change once shipped: stored data is found by them.
class DataManager {
public:
    static inline DataManager* instance = nullptr;

    static inline const std::string currencyPref = "aaaa";
    static inline const std::string specialCurrencyPref = "aaab";
    static inline const std::string hiscorePref = "aaac";
    static inline const std::string livesPref = "aaad";
    static inline const std::string livesTimerPref = "aaae";
    static inline const std::string xpPref = "aaaf";
    static inline const std::string levelPref = "aaag";
    static inline const std::string totalShotsPref = "aaah";
    static inline const std::string diaAdsWatches = "aaai";
    static inline const std::string safetyNetTimerPref = "aaaj";
    static inline const std::string safetyNetSourcePref = "aaak";
    static inline const std::string freeGiftTimerPref = "aaal";
    static inline const std::string selectedCharacterPref = "baaa";
    static inline const std::string selectedRacketPref = "baab";
    static inline const std::string selectedBallPref = "baac";
    static inline const std::string selectedMapsPref = "baad";
    static inline const std::string characterOwnagePref = "caaa";
    static inline const std::string racketOwnagePref = "caab";
    static inline const std::string ballOwnagePref = "caac";
    static inline const std::string mapOwnagePref = "caad";
    static inline const std::string hasPurchasedUnlimitedLivesPref = "deea";
    static inline const std::string hasPurchasedDoubleXp = "deeb";
    static inline const std::string hasPurchasedDoubleCoins = "deee";
    static inline const std::string hasPurchasedSafetyNet = "deef";
    static inline const std::string hasPurchasedChallengeSlot2pref = "deec";
    static inline const std::string hasPurchasedChallengeSlot3pref = "deed";
    static inline const std::string challenge1objectiveStringPref = "eaaa";
    static inline const std::string challenge2objectiveStringPref = "eaae";
    static inline const std::string challenge3objectiveStringPref = "eaai";
    static inline const std::string challenge1goalPref = "eaab";
    static inline const std::string challenge2goalPref = "eaaf";
    static inline const std::string challenge3goalPref = "eaaj";
    static inline const std::string challenge1progressPref = "eaac";
    static inline const std::string challenge2progressPref = "eaag";
    static inline const std::string challenge3progressPref = "eaak";
    static inline const std::string challenge1statePref = "eaad";
    static inline const std::string challenge2statePref = "eaah";
    static inline const std::string challenge3statePref = "eaal";
    static inline const std::string challenge1timerPref = "eaam";
    static inline const std::string challenge2timerPref = "eaan";
    static inline const std::string challenge3timerPref = "eaao";
    static inline const std::string challenge1rewardTypePref = "eaap";
    static inline const std::string challenge2rewardTypePref = "eaaq";
    static inline const std::string challenge3rewardTypePref = "eaar";
    static inline const std::string challenge1rewardAmountPref = "eaas";
    static inline const std::string challenge2rewardAmountPref = "eaat";
    static inline const std::string challenge3rewardAmountPref = "eaau";
};
