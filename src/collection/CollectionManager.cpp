/*
 * Answers what the collection's items are and cost, builds their list elements, and carries the
 * player's choice into play. Lookups go by category name and item index to the catalogue and fall
 * back to a default when there is no such row. Saved choices are read from the prefs into the
 * class state, and the stat totals are then summed from that state into the rally state, so
 * ReadSelection has to run before UpdateStatTotals. Ownership is read and written through
 * DataManager.
 */
#include "collection/CollectionManager.h"

#include <algorithm>
#include <optional>

#include "progress/DataManager.h"
#include "rally/GameState.h"

namespace {

// This total includes the card already in the holder, so CreateListElements adds 15 copies to it.
constexpr int kUnlockCards = 16;

}  // namespace

CollectionManager::CollectionManager(host::Host& host) : host_(host) { instance = this; }

CollectionManager::~CollectionManager() {
    // If a newer manager has taken over the instance, the hooks and reveal facts are left alone,
    // since clearing them here would cut off its successor.
    if (instance != this) return;
    // The reveal facts hold lambdas that capture this manager, so they are cleared with it and
    // DataManager can't call into a destroyed object.
    instance = nullptr;
    rally::state.collection.hooks = {};  // play goes on as if there were no collection
    if (DataManager::instance) DataManager::instance->revealFacts = {};
}

void CollectionManager::ResetClassState() { state = CollectionClassState{}; }

host::SceneObject* CollectionManager::ListHolder(const std::string& category) const {
    if (category == "Character") return characterListHolder;
    if (category == "Racket") return racketListHolder;
    if (category == "Ball") return ballsListHolder;
    if (category == "Map") return mapListHolder;
    return nullptr;
}

const std::string* CollectionManager::SelectionKey(const std::string& category) {
    if (category == "Character") return &DataManager::selectedCharacterPref;
    if (category == "Racket") return &DataManager::selectedRacketPref;
    if (category == "Ball") return &DataManager::selectedBallPref;
    if (category == "Map") return &DataManager::selectedMapsPref;
    return nullptr;
}

int CollectionManager::ItemCount(const std::string& category) const { return catalogue.Count(category); }

void CollectionManager::CreateListElements() {
    if (listElementTemplate)
        for (const char* category : {"Character", "Racket", "Ball", "Map"})
            if (host::SceneObject* holder = ListHolder(category)) {
                // Elements are created in item order and placed by the same index as their
                // catalogue row.
                for (int i = 0; i < ItemCount(category); ++i) ArrangeElement(host_.scene.Instantiate(*listElementTemplate, holder), i);
                if (holder->rect) {
                    const int columns = std::max(listColumns, 1);
                    // Rounds up so that a part-filled last row still gets its height: 10 items in
                    // 4 columns give (10 + 3) / 4 = 3 rows.
                    const int rows = (ItemCount(category) + columns - 1) / columns;
                    holder->rect->size.y = static_cast<float>(rows) * listCellSize.y;
                }
            }
    if (unlockCardsHolder && !unlockCardsHolder->Children().empty()) {
        const host::SceneObject& card = *unlockCardsHolder->Children().front();
        for (int k = 1; k < kUnlockCards; ++k) host_.scene.Instantiate(card, unlockCardsHolder);
    }
}

ItemStats CollectionManager::StatsOf(const std::string& category, int index) const {
    const ItemStats* stats = catalogue.StatsOf(category, index);
    // A missing row gives zeros, so it adds nothing to the totals.
    return stats ? *stats : ItemStats{};
}

int CollectionManager::Requirement(const std::string& category, int index) const {
    const ItemCommon* item = catalogue.Find(category, index);
    return item ? item->levelRequirement : 0;
}

const std::string& CollectionManager::Thumbnail(const std::string& category, int index) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    const ItemCommon* item = catalogue.Find(category, index);
    return item ? item->thumbnail : none;
}

void CollectionManager::ArrangeElement(host::SceneObject* element, int index) {
    element->SetActive(true);
    const int columns = std::max(listColumns, 1);
    // The centre of the cell, in cells from the top left corner, with y going down as negative. In
    // 4 columns, index 5 is column 1 of row 1, so (1.5, -1.5).
    const host::Vec2 cell{static_cast<float>(index % columns) + 0.5f, -(static_cast<float>(index / columns) + 0.5f)};
    if (element->rect) {
        element->rect->anchor = {0.0f, 1.0f};
        element->rect->anchoredPosition = {cell.x * listCellSize.x, cell.y * listCellSize.y};
    }
    element->onClick = [this, element] { ClickThisElement(element); };
    if (host::SceneObject* buy = ElementScript::Of(element).purchaseButton)
        buy->onClick = [this, element] { ClickPurchaseThisElement(element); };
}

int CollectionManager::GetCostWithCategoryAndIndex(const std::string& category, int index) const {
    const ItemCommon* item = catalogue.Find(category, index);
    // An unknown item costs 0, the same as an item priced at 0, so callers can't tell the two
    // apart by this.
    return item ? item->price : 0;
}

std::string CollectionManager::GetCostTypeWithCategoryAndIndex(const std::string& category, int index) const {
    const ItemCommon* item = catalogue.Find(category, index);
    return item ? item->priceType : "Currency";
}

std::string CollectionManager::GetNameWithTypeCategoryAndIndex(const std::string& category, int index) const {
    const ItemCommon* item = catalogue.Find(category, index);
    return item ? item->name : "name";
}

int CollectionManager::GetCurrentBestUnlockedMap() const {
    // Maps are bought in order, but a store that says otherwise is believed: the last owned counts.
    int best = 0;
    // With maps 0, 1 and 3 owned the answer is 3. It is 0 when no map is owned, and a DataManager
    // must exist before this is called.
    for (int i = 0; i < ItemCount("Map"); ++i)
        if (DataManager::instance->OwnsSelectedItem("Map", i)) best = i;
    return best;
}

void CollectionManager::InstallRevealFacts() {
    DataManager* data = DataManager::instance;
    if (!data) return;
    // Unlike Requirement, this keeps an unknown item (no value) apart from one that requires level
    // 0.
    data->revealFacts.requirement = [this](const std::string& type, int index) -> std::optional<int> {
        const ItemCommon* item = catalogue.Find(type, index);
        return item ? std::optional<int>(item->levelRequirement) : std::nullopt;
    };
    // The stored level counts from zero and requirements use the shown one, so a stored 4 is
    // compared as 5.
    data->revealFacts.shownLevel = [] { return rally::state.playerLevel + 1; };
}

void CollectionManager::MarkItemOwned(const std::string& category, int index) {
    const std::string* key = DataManager::OwnershipKey(category);
    if (!key) return;
    DataManager::instance->WriteSaveString(false, "b", index, *key, ListHolder(category));
}

void CollectionManager::ReadSelection() {
    const auto read = [this](const std::string& key, const std::string& category) {
        // A saved index outside the catalogue, for example after a list became shorter, falls back
        // to item 0 and is not written back to the prefs.
        const int index = host_.prefs.GetInt(key);
        return index >= 0 && index < ItemCount(category) ? index : 0;
    };
    state.currentCharacter = read(DataManager::selectedCharacterPref, "Character");
    state.currentRacket = read(DataManager::selectedRacketPref, "Racket");
    state.currentBall = read(DataManager::selectedBallPref, "Ball");
    state.currentMap = read(DataManager::selectedMapsPref, "Map");
}

void CollectionManager::UpdateStatTotals() {
    // Character, racket and ball add up stat by stat, so agilities of 3, 2 and 1 total 6. The map
    // has no stats and is left out.
    const ItemStats ch = StatsOf("Character", state.currentCharacter), r = StatsOf("Racket", state.currentRacket),
                    b = StatsOf("Ball", state.currentBall);
    float totals[3];
    for (int j = 0; j < 3; ++j)
        totals[j] = static_cast<float>(ch[j]) + static_cast<float>(r[j]) + static_cast<float>(b[j]);
    rally::state.totalAgilityStat = totals[0];
    rally::state.totalStrStat = totals[1];
    rally::state.totalReachStat = totals[2];
}

float CollectionManager::ExperienceMultiplier() const {
    // Each map past the first adds a fifth: best map 3 gives 1.6. MapBonusText states the same
    // rate as 20 percent, so the two must change together.
    return 1.0f + 0.2f * static_cast<float>(GetCurrentBestUnlockedMap());
}

std::string CollectionManager::MapBonusText(int mapIndex) const {
    const int best = GetCurrentBestUnlockedMap();
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string text = "+";
    // The larger index counts. With best map 2, map 4 reads "+80% experience from all maps", while
    // map 1 reads "+40% experience", the bonus already reached.
    text += std::to_string(20 * std::max(best, mapIndex));
    text += best < mapIndex ? "% experience from all maps" : "% experience";
    return text;
}
