#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "collection/Catalogue.h"
#include "collection/ElementScript.h"
#include "collection/OfferSlotView.h"
#include "collection/PurchaseScreenView.h"
#include "host/Host.h"

class AudioManager;

// The collection's class-wide fields with their defaults: a launch starts them over in one
// assignment. The console names them as the collection's own ("CollectionManager.currentBall").
// The new-item badges' counters are not saved.
struct CollectionClassState {
    int currentRacket = 0;
    int currentBall = 0;
    int currentMap = 0;
    int currentCharacter = 0;
    std::string stringSelectedForPurchase;  // the purchase screen's category
    int indexSelectedForPurhcase = 0;
    int newCharacters = 0;
    int newRackets = 0;
    int newBalls = 0;
    int newStoreItems = 0;
    int newMaps = 0;
};

// The collection: the catalogue, which items are revealed, owned and selected, and the stat
// totals the selected character, racket and ball give; the collection screen on the menu, the
// purchase screen and the unlocks screen. Ownership and selection live in the store; the
// current... fields are copies.
class CollectionManager {
public:
    static inline CollectionManager* instance = nullptr;  // the live controller, set by its lifetime
    static inline CollectionClassState state{};

    Catalogue catalogue;  // authored content, filled in with the scene

    // One list element per item under each holder, in item order; the store's ownership strings
    // are padded to the holders' child counts.
    host::SceneObject* listElementTemplate = nullptr;
    host::SceneObject* characterListHolder = nullptr;
    host::SceneObject* racketListHolder = nullptr;
    host::SceneObject* ballsListHolder = nullptr;
    host::SceneObject* mapListHolder = nullptr;
    host::SceneObject* unlockCardsHolder = nullptr;  // its first child is the card template
    // Elements sit in rows of listColumns cells from the holder's top-left corner; the holder
    // grows to hold them all (the list's view scrolls it).
    int listColumns = 2;
    host::Vec2 listCellSize{250.0f, 250.0f};
    float selectedHeight = 105.0f;
    float unselectedHeight = 102.0f;
    std::vector<std::string> unlockStrings;

    // ---- Collection screen ----
    host::SceneObject* collectionPanel = nullptr;  // over the menu, holding the views; "State" 1 closing
    host::SceneObject* characterView = nullptr;
    host::SceneObject* racketsView = nullptr;
    host::SceneObject* ballsView = nullptr;
    host::SceneObject* mapsView = nullptr;
    host::SceneObject* storeView = nullptr;
    host::SceneObject* storeListHolder = nullptr;
    host::SceneObject* bottomButtonsHolder = nullptr;  // the five tab buttons, in tab order
    host::SceneObject* collectionTitleText = nullptr;
    host::SceneObject* collectionOwnsText = nullptr;

    std::string cornerTabSelectedSprite;
    std::string cornerTabUnselectedSprite;
    std::string regularTabSelectedSprite;
    std::string regularTabUnselectedSprite;
    host::Color selectedTabColor;
    host::Color unselectedTabColor;

    host::Color elementRegularColor;
    host::Color elementSelectedColor;
    host::Color elementHiddenColor;
    host::Color ownedItemImageColor;
    host::Color notOwnedItemImageColor;
    host::Color positiveStatColor;
    host::Color negativeStatColor;
    host::Color purchaseButtonNormalColor;
    host::Color purchaseButtonUnavailableColor;

    host::SceneObject* menuPlayerAnimator = nullptr;  // its object is the menu figure
    host::SceneObject* menuHeadImage = nullptr;
    host::SceneObject* menuPortraitHeadImage = nullptr;  // the main menu's portrait: the character's head
    host::SceneObject* menuHeadOutlineImage = nullptr;
    host::SceneObject* menuTorsoImage = nullptr;
    host::SceneObject* menuLeftLeg1image = nullptr;
    host::SceneObject* menuRightLeg1image = nullptr;
    host::SceneObject* menuRackeImage = nullptr;
    host::SceneObject* menuRacketOutlineImage = nullptr;
    host::SceneObject* menuBallImage = nullptr;
    host::SceneObject* menuCurrentRacketImage = nullptr;
    host::SceneObject* menuCurrentBallImage = nullptr;
    host::SceneObject* worldHandBallSr = nullptr;

    host::SceneObject* menuStat1bar = nullptr;
    host::SceneObject* menuStat2bar = nullptr;
    host::SceneObject* menuStat3bar = nullptr;
    host::SceneObject* menuSuperStat1bar = nullptr;
    host::SceneObject* menuSuperStat2bar = nullptr;
    host::SceneObject* menuSuperStat3bar = nullptr;
    host::SceneObject* menuRangeRing = nullptr;
    float currentMenuStat1visual = 0.0f;
    float currentMenuStat2visual = 0.0f;
    float currentMenuStat3visual = 0.0f;
    float menuRangeRingVisual = 0.0f;
    float menuPlayerAnimatorTimer = 0.0f;

    host::SceneObject* charactersNewBall = nullptr;
    host::SceneObject* racketsNewBall = nullptr;
    host::SceneObject* ballsNewBall = nullptr;
    host::SceneObject* mapsNewBall = nullptr;
    host::SceneObject* storeItemsNewBall = nullptr;

    // ---- Offer screen: three offers for what the player lacks ----
    host::SceneObject* plugScreen = nullptr;  // "State" 0 shown, 1 closing
    host::SceneObject* plugScreenContentPop = nullptr;
    host::SceneObject* plugScreenLifeInfo = nullptr;
    host::SceneObject* plugScreenRemoveAdsInfo = nullptr;
    host::SceneObject* plugScreenTimerText = nullptr;  // its countdown ticks while it shows
    host::SceneObject* plugScreenLifeInfoText = nullptr;  // what the clock counts to
    bool plugScreenOpenedShortOfLives = false;  // a refill while it shows has done its job
    std::string oldPlugScreenTimer;
    std::array<OfferSlotView, 3> plugScreenSlots;
    host::SceneObject* endScreenPlugImage = nullptr;
    host::SceneObject* endScreenPlugText = nullptr;
    std::string currentSelectedPlugScreenString;
    host::SceneObject* purchasesObject = nullptr;

    // ---- Menu glue ----
    host::SceneObject* playButtonAnimator = nullptr;  // "State" 0 visible, 1 hidden
    // The top bar's counters as buttons on the menu and the end screen; off under any pop-up,
    // whose own controls near the top they would otherwise take the taps of.
    std::vector<host::SceneObject*> topBarButtons;
    host::SceneObject* endScreenCornerStoreText = nullptr;  // "free gift" ("State" 1) or "shop" (0)
    // The pop-ups of the layers above, as the scene wires them; unwired ones count as closed.
    host::SceneObject* giftScreen = nullptr;
    host::SceneObject* challengeScreen = nullptr;
    host::SceneObject* fullScreenStoreScreen = nullptr;
    // The store's gift marker, which the shop tab hides, and its ads line, which the other tabs reset.
    host::SceneObject* menuStoreNewBall = nullptr;
    host::SceneObject* storeAdsInfoAnimator = nullptr;

    // ---- Purchase screen ----
    PurchaseScreenView purchaseScreenView;
    host::Color purchaseButtonCanAffordColor;
    host::Color purchaseButtonCantAffordColor;
    int priceSelectedForPurchaseScreen = 0;
    std::string costTypeSelectedForPurchaseScreen;

    // ---- Unlocks screen ----
    host::SceneObject* unlockScreen = nullptr;  // "State" 1 closes it
    host::SceneObject* unlockScreenBubblesHolder = nullptr;
    host::SceneObject* unlockScreenCategoryText = nullptr;
    host::SceneObject* unlockScreenCornerText = nullptr;
    int currentShowcasedUnlock = 0;  // cards not yet dismissed; the front one is the last
    int currentSelectedUnlock = 0;
    int cardAtState3 = 0;
    host::SceneObject* endScreenCornerText = nullptr;
    host::SceneObject* endScreenCornerFlash = nullptr;
    host::SceneObject* endScreenCornerNewUnlocksText = nullptr;
    host::SceneObject* challengeScreenCornerText = nullptr;
    host::SceneObject* challengeScreenCornerFlash = nullptr;

    // Whether a stored challenge names the item; the challenges install it (a layer above).
    std::function<bool(const std::string& category, int index)> isItemLinkedWithChallenge;

    // What the offer screen, the shop tab and the purchase screen ask of the store and the
    // purchases (a layer above), which install their own in Awake. The defaults answer as if
    // neither were there.
    struct OfferHooks {
        std::function<void()> doubleCheckIapPrices = [] {};
        std::function<std::string(const std::string& identifier)> priceOf = [](const std::string&) {
            return std::string("N/A");
        };
        std::function<void()> showAdForDiamonds = [] {};
        std::function<void()> fillLivesWithDiamonds = [] {};
        // A named request to the purchase controller ("BuyCoinPack1" and the like).
        std::function<void(const std::string& operation)> sendToPurchases = [](const std::string&) {};
        // The products and prices of both store views, the shop tab's among them.
        std::function<void()> updateStoreView = [] {};
        // The coin pack that covers what an item costs beyond the coins held.
        std::function<void(int coinPrice)> updatePurchaseScreenRecommendations = [](int) {};
    } offerHooks;

    explicit CollectionManager(host::Host& host);
    ~CollectionManager();
    // The class-wide fields as a launch finds them (the process may launch more than once).
    static void ResetClassState();
    CollectionManager(const CollectionManager&) = delete;
    CollectionManager& operator=(const CollectionManager&) = delete;

    // Creation: the list elements and the unlock cards, and what the rest of the game announces.
    void Awake();
    // The first frame: the ownership strings padded to the lists, the selection worn, the first tab.
    void FirstFrame();
    // The list elements of every category and the 16 unlock cards.
    void CreateListElements();
    // Every frame, menu or play: the offer screen's tick, the menu figure's ring, bars and idle.
    void Update();

    // Catalogue queries. Any other category, or an index past the rows, gives the default.
    int GetCostWithCategoryAndIndex(const std::string& category, int index) const;
    std::string GetCostTypeWithCategoryAndIndex(const std::string& category, int index) const;
    std::string GetNameWithTypeCategoryAndIndex(const std::string& category, int index) const;
    int GetCurrentBestUnlockedMap() const;

    // What an item needs to be revealed, handed to the saved state's reveal rule
    // (DataManager::RequestedItemIsRevealed), which the collection asks.
    void InstallRevealFacts();
    void MarkItemOwned(const std::string& category, int index);
    static const std::string* SelectionKey(const std::string& category);  // null for no category
    int ItemCount(const std::string& category) const;
    // Agility, strength and reach of an item; zeros for maps and anything outside the rows.
    ItemStats StatsOf(const std::string& category, int index) const;
    // The level (maps: the hiscore) that reveals an item; 0 outside the rows.
    int Requirement(const std::string& category, int index) const;
    const std::string& Thumbnail(const std::string& category, int index) const;

    // The four selection keys into the current... fields; an index the catalogue does not hold (a
    // tampered store) selects item 0 and leaves the key alone.
    void ReadSelection();
    // The selected character's, racket's and ball's stats summed into the game-wide totals.
    void UpdateStatTotals();

    // Each map above the first adds a fifth: 1 + 0.2 x the best owned map.
    float ExperienceMultiplier() const;
    // What map i gives: the bonus it would bring, or the one in force once it is reached.
    std::string MapBonusText(int mapIndex) const;

    // Selection keys into the current... fields; the totals when stats, the looks when graphics.
    void UpdateStatsAndGraphics(bool stats, bool graphics);

    // ---- Collection screen ----
    void OpenCollection();
    // As the pop-up screens close: a second press of the back key meanwhile closes nothing under it.
    void CloseCollection();
    void OpenTab(int num);
    void HighlightTab(int num);
    void UpdateNewBalls();
    void ChangeNewBallAmounts(const std::string& type, int amount, const host::SceneObject* sourceObject);
    void UpdateCollection(const std::string& type);
    void ClickedCollectionElement(const host::SceneObject* parent, int sibIndex, bool purchase);
    void CollectionAnimations(host::SceneObject* holder);
    static void FixTextAndCurrencyVisuals(host::SceneObject* entryText, host::SceneObject* symbolHolder);
    // An element's taps: its body, its buy button, and what either does to its new marker.
    void ClickThisElement(host::SceneObject* element);
    void ClickPurchaseThisElement(host::SceneObject* element);
    void AnyClickOnThis(host::SceneObject* element);

    // ---- Purchase screen ----
    void OpenPurchaseScreen(const std::string& category, int index);
    void UpdatePurchaseScreennButton();
    void ConfirmPurchaseOnPurchaseScreen();
    void ClosePurchaseScreen();

    // ---- Unlocks ----
    void AddLevelToUnlocks(int level);
    void AddHiscoresToUnlocks(int oldScore, int newScore);
    void AddToUnlocks(const std::string& item);
    bool CheckForUnlocks() const;
    void OpenUnlocksScreen();
    void ActionFromUnlock();
    void UnlocksNext();
    void CloseUnlocks();
    void HandleCornerClaimStuff();

    // ---- Offer screen and menu glue ----
    void OpenPlugScreen(const std::string& source, const std::string& missingItem);
    void BuyFromPlugScreen(int slot);
    void ClosePlugScreen();
    void UpdateEndscreenPlugButton();
    void ClickPlugButton();
    void ClickTopBarDiamonds();
    void ClickTopBarLives();
    void ClickTopBarCoins();
    void UpdatePlayButtonVisibility();
    void HandleEndscreenGiftStuff();
    void ReturnToMenu();
    // The offer screen is up and not on its way out.
    bool PlugScreenIsOpen() const;

    void Register(host::Registry& registry);

    host::SceneObject* ListHolder(const std::string& category) const;
    std::string CategoryOfHolder(const host::SceneObject* holder) const;

private:
    void ArrangeElement(host::SceneObject* element, int index);
    host::Sequence CollectionAnimationsOrder(host::SceneObject* element, float time);
    host::Sequence CloseCollectionOrder();
    host::Sequence ClosePurchaseScreenOrder();
    host::Sequence CloseUnlocksOrder();
    host::Sequence ClosePlugScreenOrder();
    bool LevelRewardRefillsLives() const;
    void FillPlugSlot(const OfferSlotView& slot, bool freeLives);
    void RegisterOffers(host::Registrar& r);
    void RegisterCatalogue(host::Registrar& r);
    void DrawElement(const std::string& type, int index, const ElementScript& e, int& hidden, int& owned);
    void FillCard(const UnlockCardParent& card, const std::string& unlock);
    void SetBar(host::SceneObject* bar, float value, float max, bool colour);
    void PlayClip(std::string AudioManager::*clip, float volume);

    void OnLevelReached(int playerLevel);

    host::Host& host_;
    int announcedLevel_ = 0;     // the last level whose unlocks were queued, as playerLevel counts
};
