// What the console can read and call of the saved state's helper.
#include "progress/DataManager.h"

namespace {

// Each event becomes a list of name, parameter and value; the time it was sent with is left out.
host::Value EventsValue(const host::Analytics& analytics) {
    host::Value list;
    list.kind = host::Value::Kind::List;
    for (const host::AnalyticsEvent& e : analytics.events)
        list.list.push_back(host::Value(std::vector<host::Value>{host::Value(e.name), host::Value(e.parameter), host::Value(e.value)}));
    return list;
}

}  // namespace

// Built from the same TR_SAVE_KEYS list that declares the members, so a key added there appears
// here too. The array is static because the returned span only points at it.
std::span<const DataManager::SaveKey> DataManager::AllSaveKeys() {
#define TR_SAVE_KEY_ENTRY(name, key) {#name, &DataManager::name},
    static const SaveKey keys[] = {TR_SAVE_KEYS(TR_SAVE_KEY_ENTRY)};
#undef TR_SAVE_KEY_ENTRY
    return keys;
}

// The functions registered here capture this object, so it must outlive any call the registry
// makes to them.
void DataManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "DataManager");
    // Keys never change, so the console only reads them.
    for (const SaveKey& k : AllSaveKeys()) r.Field(k.name, *k.key);

    TR_FIELDS(r, coinSymbol, diamondSymbol, xpSymbol, doubleXpSprite, unlimitedLivesSprite, diamondsSprite);
    TR_FIELDS(r, fillLivesSprite, coinPack1sprite, coinPack2sprite, coinPack3sprite, diamondPack1sprite);
    TR_FIELDS(r, largeTableSprite, smallTableSprite, superStrSprite, superAgilitySprite, ballSpeedSymbol);
    TR_FIELDS(r, ballSlowSymbol, sightSymbol, lifeProtectionSymbol, safetyNetSymbol);
    // A function instead of a plain field: the list is built anew from the recorded events at each
    // read, so it includes events sent after registration.
    r.Field("analyticsEvents", [this] { return EventsValue(host_.analytics); });

    // Ownership writes from the console pad to no list: the string grows to the index written.
    r.Method("WriteSaveString", [this](bool addOnlyNewZeros, std::string newState, int index, std::string saveType) {
        WriteSaveString(addOnlyNewZeros, newState, index, saveType, nullptr);
    });
    TR_METHOD(r, OwnsSelectedItem);
    TR_METHOD(r, RequestedItemIsRevealed);
    TR_METHOD(r, IntFromAlphabet);
    TR_METHOD(r, AlphabetFromNumbre);
    TR_METHOD(r, GetTimeWithFloat);
    TR_METHOD(r, GetSymbolWithIdentifier);
    TR_METHOD(r, GetNameWithIdentifier);
    TR_METHOD(r, GetDescWithIdentifier);
    // The image is named by its scene object.
    r.Op("FixImageSize", [this](const std::vector<host::Arg>& a, std::string& error) -> host::Value {
        // Takes the object's name, the two limits and the pivot flag, in that order. The checks
        // run as one chain, so the first failure sets the error and the image is left untouched.
        // An object that exists but has no image gets past them, and FixImageSize then returns
        // without changing it or reporting an error.
        int maxWidth = 0, maxHeight = 0;
        bool originalPivot = false;
        // The lookup happens at each call, so no pointer to a scene object is kept between calls.
        host::SceneObject* image = host_.scene.Find(a[0].text);
        if (!image) error = "no scene object named '" + a[0].text + "'";
        else if (!host::ArgAs<int>::From(a[1], maxWidth) || !host::ArgAs<int>::From(a[2], maxHeight)) error = "the limits are whole numbers";
        else if (!host::ArgAs<bool>::From(a[3], originalPivot)) error = "originalPivot is true or false";
        else FixImageSize(image, maxWidth, maxHeight, originalPivot);
        return {};
    }, 4);
    TR_METHOD(r, AddAnalyticsEvent);
}
