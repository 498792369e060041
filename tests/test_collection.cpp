// The collection's state and queries over the store's ownership and selection keys.
#include <optional>

#include "CatalogueRows.h"
#include "ProgressFixture.h"
#include "collection/CollectionManager.h"
#include "scene/content/Content.h"

namespace {

// Three characters, rackets and balls, four maps; the stats are the ones worth adding up.
Catalogue SmallCatalogue() {
    // The first item of each wearable list has zero stats, so selecting 0 adds nothing, and some
    // others have negative stats so that totals can fall below zero. Levels and hiscores differ
    // from item to item, which puts reveal limits between neighbours.
    Catalogue c;
    // name, price, price type, level, agility/strength/reach
    c.characters = {WornRow<CharacterItem>("Rookie", 0, "Currency", 1, {0, 0, 0}),
                    WornRow<CharacterItem>("Ace", 100, "Currency", 5, {3, 3, 3}),
                    WornRow<CharacterItem>("Giant", 900, "SpecialCurrency", 6, {1, 1, 6})};
    c.rackets = {WornRow<RacketItem>("Plain", 0, "Currency", 1, {0, 0, 0}),
                 WornRow<RacketItem>("Heavy", 60, "Currency", 2, {-1, 2, 0}),
                 WornRow<RacketItem>("Long", 80, "Currency", 3, {0, -1, 2})};
    c.balls = {WornRow<BallItem>("Club", 0, "Currency", 1, {0, 0, 0}),
               WornRow<BallItem>("Glow", 30, "Currency", 2, {0, 0, 1}),
               WornRow<BallItem>("Lead", 40, "IAP", 4, {-2, -1, 0})};
    // name, price, price type, hiscore
    c.maps = {ItemRow<MapItem>("Harbour", 0, "Currency", 0), ItemRow<MapItem>("Meadow", 150, "Currency", 15),
              ItemRow<MapItem>("Sunset", 600, "Currency", 50), ItemRow<MapItem>("Night", 60, "SpecialCurrency", 75)};
    return c;
}

}  // namespace

// Holds a running game with a CollectionManager on the small catalogue. Tests write preference
// keys, let the manager read them, then look at the shared state in CollectionManager::state and
// rally::state.
class Collection : public ProgressFixture {
protected:
    // The order matters: the game is launched before the manager is built on its host, and the
    // catalogue is in place before the reveal facts are installed from it.
    void SetUp() override {
        Returning();
        Launch();
        manager.emplace(host());
        collection().catalogue = SmallCatalogue();
        collection().InstallRevealFacts();  // the saved state reveals by this catalogue
    }
    // The manager's state is reached through the class, not the instance, so it would outlast this
    // fixture and carry one test's selection into the next.
    void TearDown() override { CollectionManager::ResetClassState(); }

    // Goes through the stored keys as a launch would, rather than setting the state directly. The
    // selection is read before the totals are updated, since the totals are sums over the selected
    // items. The map is not touched.
    void Select(int character, int racket, int ball) {
        prefs.SetInt(DataManager::selectedCharacterPref, character);
        prefs.SetInt(DataManager::selectedRacketPref, racket);
        prefs.SetInt(DataManager::selectedBallPref, ball);
        collection().ReadSelection();
        collection().UpdateStatTotals();
    }

    // Valid only after SetUp has filled the optional.
    CollectionManager& collection() { return *manager; }
    std::optional<CollectionManager> manager;  // made once the game is up
};

TEST_F(Collection, FreshInstallSelectsAndOwnsTheFirstItems) {
    Select(0, 0, 0);
    prefs.SetInt(DataManager::selectedMapsPref, 0);
    EXPECT_EQ(CollectionManager::state.currentCharacter, 0);
    EXPECT_EQ(CollectionManager::state.currentMap, 0);
    for (const char* category : {"Character", "Racket", "Ball", "Map"}) EXPECT_TRUE(data().OwnsSelectedItem(category, 0));
    EXPECT_EQ(rally::state.totalAgilityStat, 0.0f);
    EXPECT_EQ(collection().GetCurrentBestUnlockedMap(), 0);
    EXPECT_EQ(collection().ExperienceMultiplier(), 1.0f);
}

TEST_F(Collection, StatTotalsAddTheSelectedItemsUnclamped) {
    const struct { int character, racket, ball; float agility, strength, reach; } cases[] = {
        {1, 1, 1, 2.0f, 5.0f, 4.0f},   // (3, 3, 3) + (-1, 2, 0) + (0, 0, 1)
        {0, 1, 2, -3.0f, 1.0f, 0.0f},  // below zero stays below zero
    };
    for (const auto& c : cases) {
        Select(c.character, c.racket, c.ball);
        // Exact comparison is fine here because sums of small whole numbers have no rounding in a
        // float.
        EXPECT_EQ(rally::state.totalAgilityStat, c.agility) << c.character << c.racket << c.ball;
        EXPECT_EQ(rally::state.totalStrStat, c.strength) << c.character << c.racket << c.ball;
        EXPECT_EQ(rally::state.totalReachStat, c.reach) << c.character << c.racket << c.ball;
    }
}

TEST_F(Collection, SelectionOutsideTheListsFallsBackToTheFirstItemAndKeepsTheKey) {
    // Each list has three items, so 57 is past the end and -3 is before the start, while character
    // 2 is the last valid index.
    Select(2, 57, -3);
    EXPECT_EQ(CollectionManager::state.currentCharacter, 2);
    EXPECT_EQ(CollectionManager::state.currentRacket, 0);
    EXPECT_EQ(CollectionManager::state.currentBall, 0);
    EXPECT_EQ(rally::state.totalReachStat, 6.0f);  // the character's alone
    // The fallback changes only the state in memory; the stored 57 is left as it was.
    EXPECT_EQ(prefs.GetInt(DataManager::selectedRacketPref), 57);
}

TEST_F(Collection, BestMapIsTheLastOwnedAndSetsTheBonus) {
    // One letter per map, 'b' for owned and 'a' for not. The bonus grows by 0.2 per index of the
    // best map: index 2 gives 1 + 2 * 0.2 = 1.4, and index 3 gives 1.6.
    const struct { const char* ownage; int best; float multiplier; } cases[] = {
        {"bbba", 2, 1.4f},
        {"bbab", 3, 1.6f},    // a gap the store says is there
        {"bbbbbb", 3, 1.6f},  // letters past the catalogue count for nothing
    };
    for (const auto& c : cases) {
        prefs.SetString(DataManager::mapOwnagePref, c.ownage);
        EXPECT_EQ(collection().GetCurrentBestUnlockedMap(), c.best) << c.ownage;
        EXPECT_FLOAT_EQ(collection().ExperienceMultiplier(), c.multiplier) << c.ownage;
    }

    prefs.SetString(DataManager::mapOwnagePref, "bbba");
    EXPECT_EQ(collection().MapBonusText(2), "+40% experience");
    // An owned map quotes the bonus now in force, not one of its own: map 1 says 40, from best map
    // 2, rather than 20. Map 3 is not owned yet and quotes the 60 it would bring.
    EXPECT_EQ(collection().MapBonusText(1), "+40% experience");
    EXPECT_EQ(collection().MapBonusText(3), "+60% experience from all maps");
}

TEST_F(Collection, ItemsAreRevealedByLevelAndMapsByHiscore) {
    // Both limits are inclusive: Sunset needs 50, so 49 hides it and 50 shows it. playerLevel
    // counts from zero, so 4 is level 5, which reveals Ace at 5 and Lead at 4 but not Giant at 6.
    // Unknown categories and indices outside the list are never revealed.
    const struct { int hiscore, playerLevel; const char* category; int index; bool revealed; } cases[] = {
        {49, 0, "Map", 2, false},
        {50, 0, "Map", 2, true},
        {50, 4, "Character", 1, true},  // level 5 shown
        {50, 4, "Character", 2, false},
        {50, 4, "Ball", 2, true},
        {50, 4, "Hat", 0, false},
        {50, 4, "Racket", 3, false},
        {50, 4, "Racket", -1, false},
    };
    for (const auto& c : cases) {
        prefs.SetInt(DataManager::hiscorePref, c.hiscore);
        rally::state.playerLevel = c.playerLevel;
        EXPECT_EQ(DataManager::instance->RequestedItemIsRevealed(c.category, c.index), c.revealed)
            << c.category << "[" << c.index << "] at hiscore " << c.hiscore << ", level " << c.playerLevel + 1;
    }
}

TEST_F(Collection, CatalogueQueriesAnswerDefaultsOutsideTheCatalogue) {
    struct Case {
        const char* category;
        int index;
        int cost;
        const char* type;
        const char* name;
    };
    // The last three rows take an unknown category, the index just past the four maps and a
    // negative index; all get cost 0, "Currency" and "name".
    const Case cases[] = {
        {"Character", 2, 900, "SpecialCurrency", "Giant"},
        {"Racket", 1, 60, "Currency", "Heavy"},
        {"Ball", 2, 40, "IAP", "Lead"},
        {"Map", 3, 60, "SpecialCurrency", "Night"},
        {"Hat", 0, 0, "Currency", "name"},
        {"Map", 4, 0, "Currency", "name"},
        {"Ball", -1, 0, "Currency", "name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collection().GetCostWithCategoryAndIndex(c.category, c.index), c.cost) << c.category << c.index;
        EXPECT_EQ(collection().GetCostTypeWithCategoryAndIndex(c.category, c.index), c.type) << c.category << c.index;
        EXPECT_EQ(collection().GetNameWithTypeCategoryAndIndex(c.category, c.index), c.name) << c.category << c.index;
    }
}

TEST_F(Collection, ListElementsFollowTheCatalogueAndPadTheOwnershipStrings) {
    host::Scene& scene = host().scene;
    // The template and holders are set before CreateListElements, which fills them. The template
    // is made outside the holders, so it does not add to their counts.
    collection().listElementTemplate = scene.Create("ListElement");
    collection().racketListHolder = scene.Create("RacketList");
    collection().mapListHolder = scene.Create("MapList");
    collection().unlockCardsHolder = scene.Create("UnlockCards");
    scene.Create("UnlockCard", collection().unlockCardsHolder);
    collection().CreateListElements();
    EXPECT_EQ(collection().racketListHolder->Children().size(), 3u);
    EXPECT_EQ(collection().mapListHolder->Children().size(), 4u);
    // Unlike the lists, this count does not follow the catalogue, which has 3 + 3 + 3 + 4 = 13
    // items.
    EXPECT_EQ(collection().unlockCardsHolder->Children().size(), 16u);

    prefs.SetString(DataManager::racketOwnagePref, "b");  // shorter than this list
    collection().MarkItemOwned("Racket", 1);
    // Index 1 lies past the one stored letter, so the string is first filled out to the three
    // rackets with 'a', then its second letter becomes 'b'.
    EXPECT_EQ(prefs.GetString(DataManager::racketOwnagePref), "bba");
    EXPECT_TRUE(data().OwnsSelectedItem("Racket", 1));
    collection().MarkItemOwned("Hat", 1);  // no key: nothing written
    EXPECT_FALSE(prefs.HasKey("Hat"));
}

TEST_F(Collection, ShippedCatalogueStartsEveryoneEven) {
    // The starters add nothing, so the rally plays as tuned until something is bought.
    collection().catalogue = content::ShippedCatalogue();
    // Selecting after the catalogue is swapped makes the totals come from the new items.
    Select(0, 0, 0);
    EXPECT_EQ(rally::state.totalAgilityStat, 0.0f);
    EXPECT_EQ(rally::state.totalStrStat, 0.0f);
    EXPECT_EQ(rally::state.totalReachStat, 0.0f);
    // These indices must exist in the shipped lists: one past the end would fall back to the first
    // item, which adds no strength.
    Select(11, 7, 7);
    EXPECT_GT(rally::state.totalStrStat, 10.0f);  // the strongest set spills into the super bar
}
