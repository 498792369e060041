// What the console can read and call of the saved state's helper.
#include "progress/DataManager.h"

namespace {

struct KeyField {
    const char* name;
    const std::string* key;
};

const KeyField kKeys[] = {
    {"currencyPref", &DataManager::currencyPref},
    {"specialCurrencyPref", &DataManager::specialCurrencyPref},
    {"hiscorePref", &DataManager::hiscorePref},
    {"livesPref", &DataManager::livesPref},
    {"livesTimerPref", &DataManager::livesTimerPref},
    {"xpPref", &DataManager::xpPref},
    {"levelPref", &DataManager::levelPref},
    {"totalShotsPref", &DataManager::totalShotsPref},
    {"diaAdsWatches", &DataManager::diaAdsWatches},
    {"safetyNetTimerPref", &DataManager::safetyNetTimerPref},
    {"safetyNetSourcePref", &DataManager::safetyNetSourcePref},
    {"freeGiftTimerPref", &DataManager::freeGiftTimerPref},
    {"selectedCharacterPref", &DataManager::selectedCharacterPref},
    {"selectedRacketPref", &DataManager::selectedRacketPref},
    {"selectedBallPref", &DataManager::selectedBallPref},
    {"selectedMapsPref", &DataManager::selectedMapsPref},
    {"characterOwnagePref", &DataManager::characterOwnagePref},
    {"racketOwnagePref", &DataManager::racketOwnagePref},
    {"ballOwnagePref", &DataManager::ballOwnagePref},
    {"mapOwnagePref", &DataManager::mapOwnagePref},
    {"hasPurchasedUnlimitedLivesPref", &DataManager::hasPurchasedUnlimitedLivesPref},
    {"hasPurchasedDoubleXp", &DataManager::hasPurchasedDoubleXp},
    {"hasPurchasedDoubleCoins", &DataManager::hasPurchasedDoubleCoins},
    {"hasPurchasedSafetyNet", &DataManager::hasPurchasedSafetyNet},
    {"hasPurchasedChallengeSlot2pref", &DataManager::hasPurchasedChallengeSlot2pref},
    {"hasPurchasedChallengeSlot3pref", &DataManager::hasPurchasedChallengeSlot3pref},
    {"challenge1objectiveStringPref", &DataManager::challenge1objectiveStringPref},
    {"challenge2objectiveStringPref", &DataManager::challenge2objectiveStringPref},
    {"challenge3objectiveStringPref", &DataManager::challenge3objectiveStringPref},
    {"challenge1goalPref", &DataManager::challenge1goalPref},
    {"challenge2goalPref", &DataManager::challenge2goalPref},
    {"challenge3goalPref", &DataManager::challenge3goalPref},
    {"challenge1progressPref", &DataManager::challenge1progressPref},
    {"challenge2progressPref", &DataManager::challenge2progressPref},
    {"challenge3progressPref", &DataManager::challenge3progressPref},
    {"challenge1statePref", &DataManager::challenge1statePref},
    {"challenge2statePref", &DataManager::challenge2statePref},
    {"challenge3statePref", &DataManager::challenge3statePref},
    {"challenge1timerPref", &DataManager::challenge1timerPref},
    {"challenge2timerPref", &DataManager::challenge2timerPref},
    {"challenge3timerPref", &DataManager::challenge3timerPref},
    {"challenge1rewardTypePref", &DataManager::challenge1rewardTypePref},
    {"challenge2rewardTypePref", &DataManager::challenge2rewardTypePref},
    {"challenge3rewardTypePref", &DataManager::challenge3rewardTypePref},
    {"challenge1rewardAmountPref", &DataManager::challenge1rewardAmountPref},
    {"challenge2rewardAmountPref", &DataManager::challenge2rewardAmountPref},
    {"challenge3rewardAmountPref", &DataManager::challenge3rewardAmountPref},
};

host::Value EventsValue(const host::Analytics& analytics) {
    host::Value list;
    list.kind = host::Value::Kind::List;
    for (const host::AnalyticsEvent& e : analytics.events)
        list.list.push_back(host::Value(std::vector<host::Value>{host::Value(e.name), host::Value(e.parameter), host::Value(e.value)}));
    return list;
}

}  // namespace

void DataManager::Register(host::Registry& r) {
    // Keys never change, so the console only reads them.
    for (const KeyField& k : kKeys) r.Field(std::string("DataManager.") + k.name, [key = k.key] { return host::Value(*key); });

    r.Field("DataManager.coinSymbol", coinSymbol);
    r.Field("DataManager.diamondSymbol", diamondSymbol);
    r.Field("DataManager.xpSymbol", xpSymbol);
    r.Field("DataManager.doubleXpSprite", doubleXpSprite);
    r.Field("DataManager.unlimitedLivesSprite", unlimitedLivesSprite);
    r.Field("DataManager.diamondsSprite", diamondsSprite);
    r.Field("DataManager.fillLivesSprite", fillLivesSprite);
    r.Field("DataManager.coinPack1sprite", coinPack1sprite);
    r.Field("DataManager.coinPack2sprite", coinPack2sprite);
    r.Field("DataManager.coinPack3sprite", coinPack3sprite);
    r.Field("DataManager.diamondPack1sprite", diamondPack1sprite);
    r.Field("DataManager.largeTableSprite", largeTableSprite);
    r.Field("DataManager.smallTableSprite", smallTableSprite);
    r.Field("DataManager.superStrSprite", superStrSprite);
    r.Field("DataManager.superAgilitySprite", superAgilitySprite);
    r.Field("DataManager.ballSpeedSymbol", ballSpeedSymbol);
    r.Field("DataManager.ballSlowSymbol", ballSlowSymbol);
    r.Field("DataManager.sightSymbol", sightSymbol);
    r.Field("DataManager.lifeProtectionSymbol", lifeProtectionSymbol);
    r.Field("DataManager.safetyNetSymbol", safetyNetSymbol);
    r.Field("DataManager.analyticsEvents", [this] { return EventsValue(host_.analytics); });

    // Ownership writes from the console pad to no list: the string grows to the index written.
    r.Method("DataManager.WriteSaveString", [this](bool addOnlyNewZeros, std::string newState, int index, std::string saveType) {
        WriteSaveString(addOnlyNewZeros, newState, index, saveType, nullptr);
    });
    r.Method("DataManager.OwnsSelectedItem", [this](std::string type, int index) { return OwnsSelectedItem(type, index); });
    r.Method("DataManager.IntFromAlphabet", [](std::string letter) { return IntFromAlphabet(letter); });
    r.Method("DataManager.AlphabetFromNumbre", [](int n) { return AlphabetFromNumbre(n); });
    r.Method("DataManager.GetTimeWithFloat", [](float seconds) { return GetTimeWithFloat(seconds); });
    r.Method("DataManager.GetSymbolWithIdentifier", [this](std::string id) { return GetSymbolWithIdentifier(id); });
    r.Method("DataManager.GetNameWithIdentifier", [](std::string id) { return GetNameWithIdentifier(id); });
    r.Method("DataManager.GetDescWithIdentifier", [](std::string id) { return GetDescWithIdentifier(id); });
    // The image is named by its scene object.
    r.Op("DataManager.FixImageSize", [this](const std::vector<host::Arg>& a, std::string& error) -> host::Value {
        int maxWidth = 0, maxHeight = 0;
        bool originalPivot = false;
        host::SceneObject* image = host_.scene.Find(a[0].text);
        if (!image) error = "no scene object named '" + a[0].text + "'";
        else if (!host::ArgAs<int>::From(a[1], maxWidth) || !host::ArgAs<int>::From(a[2], maxHeight)) error = "the limits are whole numbers";
        else if (!host::ArgAs<bool>::From(a[3], originalPivot)) error = "originalPivot is true or false";
        else FixImageSize(image, maxWidth, maxHeight, originalPivot);
        return {};
    }, 4);
    r.Method("DataManager.AddAnalyticsEvent", [this](std::string eventti, std::string subi, int amount) {
        AddAnalyticsEvent(eventti, subi, amount);
    });
}
