/*
 * Keeps ownership as strings of letters in the preference store, one letter per catalogue item,
 * and answers whether an item is owned or revealed. Writes pad the string to the catalogue's
 * length before changing a letter, and reads go through the same letter codec, so both sides agree
 * on what counts as owned. The rest are helpers that hold no state: clock text, a table from
 * identifiers to pictures and texts, image fitting, analytics, and reads that check the stored
 * type.
 */
#include "progress/DataManager.h"

#include <algorithm>
#include <cmath>

DataManager::DataManager(host::Host& host) : host_(host) { instance = this; }

// ---- Ownership strings ----

void DataManager::WriteSaveString(bool addOnlyNewZeros, const std::string& newState, int index,
                                  const std::string& saveType, const host::SceneObject* holder) {
    // The holder's child count serves as the catalogue's length; without a holder nothing is
    // padded beyond the index written. With "ab" stored and four children the string becomes
    // "abaa", and writing "b" at index 2 makes it "abba".
    const size_t itemCount = holder ? holder->Children().size() : 0;
    const bool present = host_.prefs.HasKey(saveType);
    const std::string stored = present ? host_.prefs.GetString(saveType) : std::string();
    std::string save = present ? stored : std::string(itemCount, 'a');
    if (save.size() < itemCount) save.append(itemCount - save.size(), 'a');

    // A letter is one character; anything else would shift every item after it.
    if (!addOnlyNewZeros && index >= 0 && newState.size() == 1) {
        const size_t i = static_cast<size_t>(index);
        // An item beyond the list (a catalogue that shrank, or no list yet) is still recorded.
        if (save.size() <= i) save.append(i + 1 - save.size(), 'a');
        // Writes only ever upgrade, except "B", which is written whatever was there.
        const std::string old(1, save[i]);
        // "B" needs its own test because the codec reads it as 0, so the comparison would refuse
        // it. For the same reason a stored "B" does not count as owned, and a later "b" replaces
        // it.
        if (newState == "B" || IntFromAlphabet(old) < IntFromAlphabet(newState)) save[i] = newState[0];
    }
    // Every launch pads and marks all four strings; a durable write of the same text is wasted.
    if (!present || save != stored) host_.prefs.SetString(saveType, save);
}

// The returned pointer is to a static key, so callers may keep it; null marks a type outside the
// four categories.
const std::string* DataManager::OwnershipKey(const std::string& type) {
    if (type == "Character") return &characterOwnagePref;
    if (type == "Racket") return &racketOwnagePref;
    if (type == "Ball") return &ballOwnagePref;
    if (type == "Map") return &mapOwnagePref;
    return nullptr;
}

// Only "b" counts as owned: a later letter such as "c" decodes to 2 and fails the test. An index
// past the stored string is simply not owned, so a catalogue may grow before its string is padded.
bool DataManager::OwnsSelectedItem(const std::string& type, int index) const {
    const std::string* key = OwnershipKey(type);
    if (!key || index < 0) return false;
    const std::string save = host_.prefs.GetString(*key);
    if (static_cast<size_t>(index) >= save.size()) return false;
    return IntFromAlphabet(std::string(1, save[static_cast<size_t>(index)])) == 1;
}

bool DataManager::RequestedItemIsRevealed(const std::string& type, int index) const {
    // The ownership keys name exactly the four categories.
    if (!OwnershipKey(type) || !revealFacts.requirement) return false;
    const std::optional<int> requirement = revealFacts.requirement(type, index);
    if (!requirement) return false;
    // Maps are measured against the hiscore read from the store at each call. Without a shownLevel
    // function the other types count as having reached 0.
    const int reached = type == "Map" ? host_.prefs.GetInt(hiscorePref) : revealFacts.shownLevel ? revealFacts.shownLevel() : 0;
    return reached >= *requirement;
}

// "a" gives 0, "b" 1 and "z" 25. An empty, longer or non-lowercase entry also gives 0 and so reads
// like "a".
int DataManager::IntFromAlphabet(const std::string& entryCharacter) {
    if (entryCharacter.size() != 1 || entryCharacter[0] < 'a' || entryCharacter[0] > 'z') return 0;
    return entryCharacter[0] - 'a';
}

// Inverse of IntFromAlphabet for 0 to 25; a number outside that range becomes "a" instead of a
// character beyond the alphabet.
std::string DataManager::AlphabetFromNumbre(int numberEntry) {
    if (numberEntry < 1 || numberEntry > 25) return "a";
    return std::string(1, static_cast<char>('a' + numberEntry));
}

// ---- Texts and tables ----

long long DataManager::ClockSeconds(float entryTime) {
    // The test is negated because a comparison with NaN is false, which a plain "<= 0" would let
    // through to the cast.
    if (!(entryTime > 0.0f)) return 0;  // NaN too
    // Beyond a billion seconds a clock has no meaning left; keep the text bounded.
    return static_cast<long long>(std::min(entryTime, 1e9f));
}

// Fractions are dropped and minutes never roll over into hours: 125.7 gives "2:05" and 3600 gives
// "60:00".
std::string DataManager::GetTimeWithFloat(float entryTime) {
    const long long whole = ClockSeconds(entryTime);
    // Written out by hand: the clocks on screen are rewritten every frame, and printf was 3% of a
    // headless hour.
    std::string text = std::to_string(whole / 60);
    const int seconds = static_cast<int>(whole % 60);
    text += ':';
    text += static_cast<char>('0' + seconds / 10);
    text += static_cast<char>('0' + seconds % 10);
    return text;
}

namespace {

struct IdentifierRow {
    const char* identifier;
    // A pointer to member lets one constant table serve the object's own fields, so a picture name
    // changed at run time is seen by the next lookup.
    std::string DataManager::*symbol;
    const char* name;
    const char* desc;
};

// A missing identifier falls back to the last row.
const IdentifierRow kIdentifiers[] = {
    {"Currency", &DataManager::coinSymbol, "name", "desc"},
    {"SpecialCurrency", &DataManager::diamondSymbol, "name", "desc"},
    {"Experience", &DataManager::xpSymbol, "name", "desc"},
    {"LifeProtection", &DataManager::lifeProtectionSymbol, "name", "desc"},
    {"SafetyNet", &DataManager::safetyNetSymbol, "name", "desc"},
    {"LargeTable", &DataManager::largeTableSprite, "name", "desc"},
    {"SmallTable", &DataManager::smallTableSprite, "name", "desc"},
    {"SuperStrength", &DataManager::superStrSprite, "name", "desc"},
    {"SuperAgility", &DataManager::superAgilitySprite, "name", "desc"},
    {"Sight", &DataManager::sightSymbol, "name", "desc"},
    {"BallSpeed", &DataManager::ballSpeedSymbol, "name", "desc"},
    {"BallSlow", &DataManager::ballSlowSymbol, "name", "desc"},
    {"DoubleXp", &DataManager::doubleXpSprite, "double xp", "level up faster!"},
    {"UnlimitedLives", &DataManager::unlimitedLivesSprite, "eternal racket", "unlimited lives!"},
    {"FillLives", &DataManager::fillLivesSprite, "full lives", "keep playing with full lives"},
    {"Diamonds", &DataManager::diamondsSprite, "diamonds", "10 diamonds"},
    {"DiamondPack1", &DataManager::diamondPack1sprite, "bag of diamonds", "50 diamonds"},
    {"CoinPack1", &DataManager::coinPack1sprite, "pile of coins", "500 coins"},
    {"CoinPack2", &DataManager::coinPack2sprite, "bag of coins", "1250 coins"},
    {"CoinPack3", &DataManager::coinPack3sprite, "table of coins", "5000 coins"},
    {nullptr, &DataManager::coinSymbol, "name", "desc"},
};

// The scan has no length check: it stops at the null identifier, so that row must stay last.
const IdentifierRow& FindIdentifier(const std::string& identifier) {
    const IdentifierRow* row = kIdentifiers;
    while (row->identifier && identifier != row->identifier) ++row;
    return *row;
}

}  // namespace

const std::string& DataManager::GetSymbolWithIdentifier(const std::string& identifier) const {
    return this->*FindIdentifier(identifier).symbol;
}

std::string DataManager::GetNameWithIdentifier(const std::string& identifier) {
    return FindIdentifier(identifier).name;
}

std::string DataManager::GetDescWithIdentifier(const std::string& identifier) {
    return FindIdentifier(identifier).desc;
}

// Shrinks an image to fit both limits with its proportions kept, and never enlarges it. It starts
// from the natural size, so repeated calls do not shrink it further. A 200 by 100 image limited to
// 100 by 100 gets the factor 0.5 and becomes 100 by 50.
void DataManager::FixImageSize(host::SceneObject* entryImage, int maxWidth, int maxHeight, bool originalPivot) {
    if (!entryImage || !entryImage->image) return;
    host::Image& image = *entryImage->image;
    host::Vec2 size = image.naturalSize;
    if (size.x > 0.0f && size.y > 0.0f && (size.x > static_cast<float>(maxWidth) || size.y > static_cast<float>(maxHeight))) {
        // The smaller ratio satisfies both limits; the floor at 0 keeps a negative limit from
        // giving a negative size.
        const float factor = std::max(std::min(static_cast<float>(maxWidth) / size.x, static_cast<float>(maxHeight) / size.y), 0.0f);
        size = size * factor;
    }
    image.size = size;
    if (entryImage->rect) entryImage->rect->size = size;
    if (originalPivot && image.naturalSize.x > 0.0f && image.naturalSize.y > 0.0f) {
        // The natural pivot is divided by the natural size to make it a fraction: 50 across a
        // width of 200 becomes 0.25. The positions are then reset, so any offset set before this
        // call is lost.
        image.pivot = {image.naturalPivot.x / image.naturalSize.x, image.naturalPivot.y / image.naturalSize.y};
        if (entryImage->rect) {
            entryImage->rect->pivot = image.pivot;
            entryImage->rect->anchoredPosition = {};
        }
        entryImage->localPosition = {};
    }
}

// ---- Analytics ----

void DataManager::AddAnalyticsEvent(const std::string& eventti, const std::string& subi, int amount) {
    host_.analytics.Send({eventti, subi, amount, host_.clock.NowUtcMicros()});
}

// ---- Typed reads ----

std::optional<int> DataManager::StoredInt(const host::PrefStore& prefs, const std::string& key) {
    const std::optional<host::PrefStore::Value> v = prefs.Find(key);
    if (!v) return std::nullopt;
    // Only a stored int is accepted; a float is not rounded into one.
    if (const int* i = std::get_if<int>(&*v)) return *i;
    return std::nullopt;
}

std::optional<float> DataManager::StoredFloat(const host::PrefStore& prefs, const std::string& key) {
    const std::optional<host::PrefStore::Value> v = prefs.Find(key);
    if (!v) return std::nullopt;
    if (const float* f = std::get_if<float>(&*v)) return std::isfinite(*f) ? std::optional<float>(*f) : std::nullopt;
    // An int is accepted as a float, though large ones lose their lowest digits in single
    // precision.
    if (const int* i = std::get_if<int>(&*v)) return static_cast<float>(*i);
    return std::nullopt;
}
