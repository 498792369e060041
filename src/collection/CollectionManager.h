#pragma once
#include <string>
#include <vector>

#include "collection/Catalogue.h"
#include "host/Host.h"

// The collection: the catalogue, which items are revealed, owned and selected, and the stat
// totals the selected character, racket and ball give. Ownership and selection live in the
// store; the current... fields are copies.
class CollectionManager {
public:
    static inline CollectionManager* instance = nullptr;

    static inline int currentRacket = 0;
    static inline int currentBall = 0;
    static inline int currentMap = 0;
    static inline int currentCharacter = 0;
    static inline std::string stringSelectedForPurchase;
    static inline int indexSelectedForPurhcase = 0;
    // New-item badges; not saved, so every launch starts at 0.
    static inline int newCharacters = 0;
    static inline int newRackets = 0;
    static inline int newBalls = 0;
    static inline int newStoreItems = 0;
    static inline int newMaps = 0;

    Catalogue catalogue;  // authored content, filled in with the scene

    // One list element per item under each holder, in item order; the store's ownership strings
    // are padded to the holders' child counts.
    host::SceneObject* listElementTemplate = nullptr;
    host::SceneObject* characterListHolder = nullptr;
    host::SceneObject* racketListHolder = nullptr;
    host::SceneObject* ballsListHolder = nullptr;
    host::SceneObject* mapListHolder = nullptr;
    host::SceneObject* unlockCardsHolder = nullptr;  // its first child is the card template
    float selectedHeight = 105.0f;
    float unselectedHeight = 102.0f;
    std::vector<std::string> unlockStrings;

    explicit CollectionManager(host::Host& host);
    // The class-wide fields as a launch finds them (the process may launch more than once).
    static void ResetClassState();
    CollectionManager(const CollectionManager&) = delete;
    CollectionManager& operator=(const CollectionManager&) = delete;

    // Creation: the list elements of every category and the 16 unlock cards.
    void CreateListElements();

    // Catalogue queries. Any other category, or an index past the lists, gives the default.
    int GetCostWithCategoryAndIndex(const std::string& category, int index) const;
    std::string GetCostTypeWithCategoryAndIndex(const std::string& category, int index) const;
    std::string GetNameWithTypeCategoryAndIndex(const std::string& category, int index) const;
    int GetCurrentBestUnlockedMap() const;

    // Characters, rackets and balls by the shown level, maps by the stored hiscore.
    bool RequestedItemIsRevealed(const std::string& type, int index) const;
    void MarkItemOwned(const std::string& category, int index);
    int ItemCount(const std::string& category) const;

    // The four selection keys into the current... fields; an index the lists do not hold (a
    // tampered store) selects item 0 and leaves the key alone.
    void ReadSelection();
    // The selected character's, racket's and ball's stats summed into the game-wide totals.
    void UpdateStatTotals();

    // Each map above the first adds a fifth: 1 + 0.2 x the best owned map.
    float ExperienceMultiplier() const;
    // What map i gives: the bonus it would bring, or the one in force once it is reached.
    std::string MapBonusText(int mapIndex) const;

private:
    host::SceneObject* ListHolder(const std::string& category) const;
    host::Host& host_;
};
