#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "host/Host.h"
#include "progress/SaveKeys.h"

// The saved state: its keys, the ownership strings and their letter codec, the identifier
// tables, and the analytics call. Keys never change once shipped: stored data is found by them.
class DataManager {
public:
    static inline DataManager* instance = nullptr;

    // Pictures of the identifier table (sprite names the window draws).
    std::string coinSymbol = "icon-Coins";
    std::string diamondSymbol = "icon-Diamonds";
    std::string xpSymbol = "icon-Xp";
    std::string doubleXpSprite = "store-double-xp";
    std::string unlimitedLivesSprite = "store-unlimited-lives";
    std::string diamondsSprite = "store-diamonds";
    std::string fillLivesSprite = "store-fill-lives";
    std::string coinPack1sprite = "store-coin-pack-1";
    std::string coinPack2sprite = "store-coin-pack-2";
    std::string coinPack3sprite = "store-coin-pack-3";
    std::string diamondPack1sprite = "store-diamond-pack-1";
    std::string largeTableSprite = "boost-large-table";
    std::string smallTableSprite = "boost-small-table";
    std::string superStrSprite = "boost-super-strength";
    std::string superAgilitySprite = "boost-super-agility";
    std::string ballSpeedSymbol = "boost-ball-speed";
    std::string ballSlowSymbol = "boost-ball-slow";
    std::string sightSymbol = "boost-sight";
    std::string lifeProtectionSymbol = "boost-life-protection";
    std::string safetyNetSymbol = "boost-safety-net";

    explicit DataManager(host::Host& host);
    ~DataManager() { if (instance == this) instance = nullptr; }
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // Ownership strings: one letter per item, "a" not owned, "b" owned.
    void WriteSaveString(bool addOnlyNewZeros, const std::string& newState, int index, const std::string& saveType,
                         const host::SceneObject* holder);
    bool OwnsSelectedItem(const std::string& type, int index) const;
    // Characters, rackets and balls by the shown level, maps by the stored hiscore; any other
    // type, or an index the catalogue does not list, is not revealed.
    bool RequestedItemIsRevealed(const std::string& type, int index) const;
    // What the reveal rule needs from the layers above, which install it: an item's requirement
    // (nullopt outside the catalogue) and the shown level (playerLevel + 1). Unset, nothing shows.
    struct RevealFacts {
        std::function<std::optional<int>(const std::string& type, int index)> requirement;
        std::function<int()> shownLevel;
    } revealFacts;
    static int IntFromAlphabet(const std::string& entryCharacter);
    static std::string AlphabetFromNumbre(int numberEntry);
    static const std::string* OwnershipKey(const std::string& type);

    // "{0}:{1:00}" minutes and seconds; "0:00" at or below zero.
    static std::string GetTimeWithFloat(float entryTime);
    // The whole seconds that text shows (0 at or below zero): the text changes only with them.
    static long long ClockSeconds(float entryTime);

    const std::string& GetSymbolWithIdentifier(const std::string& identifier) const;
    static std::string GetNameWithIdentifier(const std::string& identifier);
    static std::string GetDescWithIdentifier(const std::string& identifier);

    static void FixImageSize(host::SceneObject* entryImage, int maxWidth, int maxHeight, bool originalPivot);

    void AddAnalyticsEvent(const std::string& eventti, const std::string& subi, int amount);

    // Typed reads for values that must not be taken at face value: nullopt when the key is
    // absent or holds something else (a string where an int belongs, a float that is not finite).
    static std::optional<int> StoredInt(const host::PrefStore& prefs, const std::string& key);
    static std::optional<float> StoredFloat(const host::PrefStore& prefs, const std::string& key);

    void Register(host::Registry& registry);

    // Keys of the saved state, one member per entry of TR_SAVE_KEYS.
#define TR_DECLARE_SAVE_KEY(name, key) static inline const std::string name = key;
    TR_SAVE_KEYS(TR_DECLARE_SAVE_KEY)
#undef TR_DECLARE_SAVE_KEY

    struct SaveKey {
        const char* name;
        const std::string* key;
    };
    static std::span<const SaveKey> AllSaveKeys();

private:
    host::Host& host_;
};
