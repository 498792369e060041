#include "collection/CollectionManager.h"

#include <algorithm>
#include <optional>

#include "progress/DataManager.h"
#include "rally/GameState.h"

namespace {

constexpr int kUnlockCards = 16;

// The lists every category has, found by the category's name.
struct ItemLists {
    const std::vector<std::string>* names = nullptr;
    const std::vector<int>* prices = nullptr;
    const std::vector<std::string>* priceTypes = nullptr;
    const std::vector<int>* requirements = nullptr;
};

ItemLists ListsOf(const Catalogue& c, const std::string& category) {
    if (category == "Character")
        return {&c.characterNames, &c.characterPrices, &c.characterPriceTypes, &c.characterLevelRequirements};
    if (category == "Racket") return {&c.racketNames, &c.racketPrices, &c.racketPriceTypes, &c.racketLevelRequirement};
    if (category == "Ball") return {&c.ballNames, &c.ballPrices, &c.ballPriceTypes, &c.ballLevelRequirement};
    if (category == "Map") return {&c.mapNames, &c.mapPrices, &c.mapPriceTypes, &c.mapLevelRequirement};
    return {};
}

// The entry at index, or none for a missing list or an index past it.
template <class T>
const T* Entry(const std::vector<T>* list, int index) {
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}

int StatAt(const std::vector<int>& stats, int index) {
    const int* v = Entry(&stats, index);
    return v ? *v : 0;
}

}  // namespace

CollectionManager::CollectionManager(host::Host& host) : host_(host) { instance = this; }

CollectionManager::~CollectionManager() {
    if (instance != this) return;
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

int CollectionManager::ItemCount(const std::string& category) const {
    const ItemLists lists = ListsOf(catalogue, category);
    return lists.names ? static_cast<int>(lists.names->size()) : 0;
}

void CollectionManager::CreateListElements() {
    if (listElementTemplate)
        for (const char* category : {"Character", "Racket", "Ball", "Map"})
            if (host::SceneObject* holder = ListHolder(category)) {
                for (int i = 0; i < ItemCount(category); ++i) ArrangeElement(host_.scene.Instantiate(*listElementTemplate, holder), i);
                if (holder->rect) {
                    const int columns = std::max(listColumns, 1);
                    const int rows = (ItemCount(category) + columns - 1) / columns;
                    holder->rect->size.y = static_cast<float>(rows) * listCellSize.y;
                }
            }
    if (unlockCardsHolder && !unlockCardsHolder->Children().empty()) {
        const host::SceneObject& card = *unlockCardsHolder->Children().front();
        for (int k = 1; k < kUnlockCards; ++k) host_.scene.Instantiate(card, unlockCardsHolder);
    }
}

CollectionManager::ItemStats CollectionManager::StatsOf(const std::string& category, int index) const {
    const Catalogue& c = catalogue;
    ItemStats s;
    const std::vector<int>* lists[3] = {};
    if (category == "Character") lists[0] = &c.characterStat1s, lists[1] = &c.characterStat2s, lists[2] = &c.characterStat3s;
    else if (category == "Racket") lists[0] = &c.racketStat1s, lists[1] = &c.racketStat2s, lists[2] = &c.racketStat3s;
    else if (category == "Ball") lists[0] = &c.ballStat1s, lists[1] = &c.ballStat2s, lists[2] = &c.ballStat3s;
    else return s;
    for (int j = 0; j < 3; ++j) s.values[j] = StatAt(*lists[j], index);
    return s;
}

int CollectionManager::Requirement(const std::string& category, int index) const {
    const int* requirement = Entry(ListsOf(catalogue, category).requirements, index);
    return requirement ? *requirement : 0;
}

const std::string& CollectionManager::Thumbnail(const std::string& category, int index) const {
    static const std::string none;
    const Catalogue& c = catalogue;
    const std::vector<std::string>* list = category == "Character" ? &c.characterThumbnails
                                           : category == "Racket"  ? &c.racketThumbnails
                                           : category == "Ball"    ? &c.ballThumbnails
                                           : category == "Map"     ? &c.mapThumbnails
                                                                   : nullptr;
    const std::string* entry = Entry(list, index);
    return entry ? *entry : none;
}

void CollectionManager::ArrangeElement(host::SceneObject* element, int index) {
    element->SetActive(true);
    const int columns = std::max(listColumns, 1);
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
    const int* price = Entry(ListsOf(catalogue, category).prices, index);
    return price ? *price : 0;
}

std::string CollectionManager::GetCostTypeWithCategoryAndIndex(const std::string& category, int index) const {
    const std::string* type = Entry(ListsOf(catalogue, category).priceTypes, index);
    return type ? *type : "Currency";
}

std::string CollectionManager::GetNameWithTypeCategoryAndIndex(const std::string& category, int index) const {
    const std::string* name = Entry(ListsOf(catalogue, category).names, index);
    return name ? *name : "name";
}

int CollectionManager::GetCurrentBestUnlockedMap() const {
    // Maps are bought in order, but a store that says otherwise is believed: the last owned counts.
    int best = 0;
    for (int i = 0; i < ItemCount("Map"); ++i)
        if (DataManager::instance->OwnsSelectedItem("Map", i)) best = i;
    return best;
}

void CollectionManager::InstallRevealFacts() {
    DataManager* data = DataManager::instance;
    if (!data) return;
    data->revealFacts.requirement = [this](const std::string& type, int index) -> std::optional<int> {
        const int* requirement = Entry(ListsOf(catalogue, type).requirements, index);
        return requirement ? std::optional<int>(*requirement) : std::nullopt;
    };
    data->revealFacts.shownLevel = [] { return rally::state.playerLevel + 1; };
}

void CollectionManager::MarkItemOwned(const std::string& category, int index) {
    const std::string* key = DataManager::OwnershipKey(category);
    if (!key) return;
    DataManager::instance->WriteSaveString(false, "b", index, *key, ListHolder(category));
}

void CollectionManager::ReadSelection() {
    const auto read = [this](const std::string& key, const std::string& category) {
        const int index = host_.prefs.GetInt(key);
        return index >= 0 && index < ItemCount(category) ? index : 0;
    };
    state.currentCharacter = read(DataManager::selectedCharacterPref, "Character");
    state.currentRacket = read(DataManager::selectedRacketPref, "Racket");
    state.currentBall = read(DataManager::selectedBallPref, "Ball");
    state.currentMap = read(DataManager::selectedMapsPref, "Map");
}

void CollectionManager::UpdateStatTotals() {
    const ItemStats ch = StatsOf("Character", state.currentCharacter), r = StatsOf("Racket", state.currentRacket),
                    b = StatsOf("Ball", state.currentBall);
    float totals[3];
    for (int j = 0; j < 3; ++j)
        totals[j] = static_cast<float>(ch.values[j]) + static_cast<float>(r.values[j]) + static_cast<float>(b.values[j]);
    rally::state.totalAgilityStat = totals[0];
    rally::state.totalStrStat = totals[1];
    rally::state.totalReachStat = totals[2];
}

float CollectionManager::ExperienceMultiplier() const {
    return 1.0f + 0.2f * static_cast<float>(GetCurrentBestUnlockedMap());
}

std::string CollectionManager::MapBonusText(int mapIndex) const {
    const int best = GetCurrentBestUnlockedMap();
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string text = "+";
    text += std::to_string(20 * std::max(best, mapIndex));
    text += best < mapIndex ? "% experience from all maps" : "% experience";
    return text;
}
