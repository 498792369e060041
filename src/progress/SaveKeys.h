#pragma once

// Every key of the saved state, once: DataManager declares a member for each and the console
// shows each as "DataManager.<name>". Keys never change: they name what every saved game holds.
#define TR_SAVE_KEYS(X) \
    X(currencyPref, "aaaa") \
    X(specialCurrencyPref, "aaab") \
    X(hiscorePref, "aaac") \
    X(livesPref, "aaad") \
    X(livesTimerPref, "aaae") \
    X(xpPref, "aaaf") \
    X(levelPref, "aaag") \
    X(totalShotsPref, "aaah") \
    X(diaAdsWatches, "aaai") \
    X(safetyNetTimerPref, "aaaj") \
    X(safetyNetSourcePref, "aaak") \
    X(freeGiftTimerPref, "aaal") \
    X(selectedCharacterPref, "baaa") \
    X(selectedRacketPref, "baab") \
    X(selectedBallPref, "baac") \
    X(selectedMapsPref, "baad") \
    X(characterOwnagePref, "caaa") \
    X(racketOwnagePref, "caab") \
    X(ballOwnagePref, "caac") \
    X(mapOwnagePref, "caad") \
    X(hasPurchasedUnlimitedLivesPref, "deea") \
    X(hasPurchasedDoubleXp, "deeb") \
    X(hasPurchasedDoubleCoins, "deee") \
    X(hasPurchasedSafetyNet, "deef") \
    X(hasPurchasedChallengeSlot2pref, "deec") \
    X(hasPurchasedChallengeSlot3pref, "deed") \
    X(challenge1objectiveStringPref, "eaaa") \
    X(challenge2objectiveStringPref, "eaae") \
    X(challenge3objectiveStringPref, "eaai") \
    X(challenge1goalPref, "eaab") \
    X(challenge2goalPref, "eaaf") \
    X(challenge3goalPref, "eaaj") \
    X(challenge1progressPref, "eaac") \
    X(challenge2progressPref, "eaag") \
    X(challenge3progressPref, "eaak") \
    X(challenge1statePref, "eaad") \
    X(challenge2statePref, "eaah") \
    X(challenge3statePref, "eaal") \
    X(challenge1timerPref, "eaam") \
    X(challenge2timerPref, "eaan") \
    X(challenge3timerPref, "eaao") \
    X(challenge1rewardTypePref, "eaap") \
    X(challenge2rewardTypePref, "eaaq") \
    X(challenge3rewardTypePref, "eaar") \
    X(challenge1rewardAmountPref, "eaas") \
    X(challenge2rewardAmountPref, "eaat") \
    X(challenge3rewardAmountPref, "eaau")
