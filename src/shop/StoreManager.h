#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "shop/RewardBubbleScript.h"
#include "host/Host.h"

// The shop front: both store views with the products' prices, the gift (free every 15 minutes,
// else 10 diamonds) and its bubbles, the rewarded ads and the mid-roll, what diamonds buy, and
// the coin pack the purchase screen recommends.
//
// It sits above the rally because nearly all it does is the rally's game-wide state (lives, the
// wallet, the clocks, the continue of a run); the rally tells it of its end screen by events.
class StoreManager {
public:
    static inline StoreManager* instance = nullptr;
    static constexpr int kGiftBubbles = 5;
    static constexpr float kFreeGiftSeconds = 900.0f;
    static constexpr int kGiftDiamondPrice = 10;
    // A gift between its first write and its last; see RecoverGift.
    static inline const std::string giftJournalPref = "GiftJournal";
    static constexpr int kSafetyNetDiamondPrice = 20;
    static constexpr int kFillLivesDiamondPrice = 10;
    static constexpr float kSafetyNetSeconds = 600.0f;
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    // Localised prices from the purchase service; 0 while unknown.
    static inline float iapPriceUnlimitedLives = 0.0f;
    static inline float iapPriceDoubleXp = 0.0f;
    static inline float iapPriceDoubleCoins = 0.0f;
    static inline float iapPriceSafetyNet = 0.0f;
    static inline float iapPriceDiamondPack1 = 0.0f;
    static inline float iapPriceCoinPack1 = 0.0f;
    static inline float iapPriceCoinPack2 = 0.0f;
    static inline float iapPriceCoinPack3 = 0.0f;
    static inline float iapPriceChallengeSlot2 = 0.0f;
    static inline float iapPriceChallengeSlot3 = 0.0f;
    static inline std::string currencyOfPlayer;

    // ---- Scene references ----
    host::SceneObject* clickPreventer = nullptr;
    host::SceneObject* storeUnlimitedLivesHolder = nullptr;
    host::SceneObject* storeFillLivesHolder = nullptr;
    host::SceneObject* storeDoubleXpHolder = nullptr;
    host::SceneObject* storeDoubleCoinsHolder = nullptr;
    host::SceneObject* storeSafetyNetHolder = nullptr;
    host::SceneObject* fullScreenStoreUnlimitedLivesHolder = nullptr;
    host::SceneObject* fullScreenStoreFillLivesHolder = nullptr;
    host::SceneObject* fullScreenStoreDoubleXpHolder = nullptr;
    host::SceneObject* fullScreenStoreDoubleCoinsHolder = nullptr;
    host::SceneObject* fullScreenStoreSafetyNetHolder = nullptr;
    host::SceneObject* storeUnlimitedLivesPriceText = nullptr;
    host::SceneObject* storeDoubleXpPriceText = nullptr;
    host::SceneObject* storeDoubleCoinsPriceText = nullptr;
    host::SceneObject* storeSafetyNetPriceText = nullptr;
    host::SceneObject* storeCoinPack1priceText = nullptr;
    host::SceneObject* storeCoinPack2priceText = nullptr;
    host::SceneObject* storeCoinPack3priceText = nullptr;
    host::SceneObject* storeDiamondPack1priceText = nullptr;
    host::SceneObject* fullScreenStoreUnlimitedLivesPriceText = nullptr;
    host::SceneObject* fullScreenStoreDoubleXpPriceText = nullptr;
    host::SceneObject* fullScreenStoreDoubleCoinsPriceText = nullptr;
    host::SceneObject* fullScreenStoreSafetyNetPriceText = nullptr;
    host::SceneObject* fullScreenStoreCoinPack1priceText = nullptr;
    host::SceneObject* fullScreenStoreCoinPack2priceText = nullptr;
    host::SceneObject* fullScreenStoreCoinPack3priceText = nullptr;
    host::SceneObject* fullScreenStoreDiamondPack1priceText = nullptr;
    host::SceneObject* storeAdsInfoAnimator = nullptr;  // 1 while ads are on
    host::SceneObject* topBarLivesNoUnlimited = nullptr;
    host::SceneObject* topBarUnlimitedLives = nullptr;
    host::SceneObject* purchaseScreenRecommendation = nullptr;
    host::SceneObject* purchaseScreenRecommendationAmount = nullptr;
    host::SceneObject* purchasesObject = nullptr;  // carries the purchase controller
    host::SceneObject* giftScreen = nullptr;       // its animator: 1 closing, 2 opening, 3 opened, 4 summary, 21 forced
    host::SceneObject* giftBubbles = nullptr;      // its first child is the bubble template
    host::SceneObject* collectedTitleText = nullptr;
    host::SceneObject* giftScreenCornerText = nullptr;
    host::SceneObject* giftCollectedXpAmountText = nullptr;
    host::SceneObject* giftCollectedCoinAmountText = nullptr;
    host::SceneObject* giftCollectedDiamondText = nullptr;
    host::SceneObject* tripleRewardButton = nullptr;
    host::SceneObject* menuStoreNewBall = nullptr;
    std::vector<host::SceneObject*> giftFreeObjects;
    std::vector<host::SceneObject*> giftDiamondsObjects;
    host::SceneObject* fullScreenStoreScreen = nullptr;
    host::SceneObject* storeView = nullptr;  // the collection screen's shop tab, where it is built
    host::SceneObject* challengeSlot2priceText = nullptr;
    host::SceneObject* challengeSlot3priceText = nullptr;
    std::vector<host::Vec2> bubblePositions3;
    std::vector<host::Vec2> bubblePositions4;
    std::vector<host::Vec2> bubblePositions5;
    // The end screen's controls: the continue after an ad, the offer in its place, the store corner.
    host::SceneObject* endScreenContinueButtonHolder = nullptr;
    host::SceneObject* endScreenPlugButtonHolder = nullptr;
    host::SceneObject* endScreenCornerStoreText = nullptr;  // its animator: 1 while the gift is free

    // ---- State ----
    int gamesSinceAd = 0;
    bool adCheatPreventerIsOn = false;
    std::string selectedItemForPurchaseScreenPlug;
    bool instantiatedBubbles = false;
    std::vector<std::string> giftRewards;
    std::vector<int> giftRewardAmounts;
    int bubblesCollected = 0;
    std::vector<host::Vec2> tempPosList;
    bool giftOpeningInProgress = false;
    bool justOpenedGift = false;
    int giftCollectedXp = 0;
    int giftCollectedCoins = 0;
    int giftCollectedDiamonds = 0;
    float giftCollectedXpVisualAmount = 0.0f;
    float giftCollectedCoinsVisualAmount = 0.0f;
    float giftCollectedDiamondVisualAmount = 0.0f;

    // The bubble template's behaviour as the scene wired it; the pool copies it with its object.
    RewardBubbleScript bubbleTemplate;

    explicit StoreManager(host::Host& host);
    ~StoreManager();
    StoreManager(const StoreManager&) = delete;
    StoreManager& operator=(const StoreManager&) = delete;

    void Awake();       // listens to the rally's end screen and gift clock
    void FirstFrame();  // the gift's decorations and the top bar's lives
    void Update();      // the gift's rolling totals

    // Store views and prices.
    void UpdateStoreView();
    std::string GetPriceWithIdentifier(const std::string& identifier) const;
    void DoubleCheckIapPrices();
    void UpdateUnlimitedLivesRelated();
    void OpenFullScreenStore();
    void CloseFullScreenStore();
    host::Sequence CloseFullScreenStoreOrder();
    // The shop tab or the full-screen store is up.
    bool StoreIsShowing() const;

    // The gift.
    void UpdateFreeGiftStuff();
    void OpenGiftScreen(bool forceOpen);
    void OpenGift(bool forced);
    host::Sequence OpenGiftOrder();
    host::Sequence SpawnBubbles(host::SceneObject* objecti, float time, int index);
    void CollectBubble(const std::string& type, int amount);
    host::Sequence FinishOpeningGift();
    void GiftScreenBackgroundClick();
    void CloseGiftScreen();
    host::Sequence CloseGiftScreenOrder();
    void TripleGiftReward() { ShowAdForTriple(); }
    void TripleRewardSuccess();
    // The gift's bubble pool, in child order; the scripts exist before their objects do.
    RewardBubbleScript& Bubble(size_t index) { return bubbles_.at(index); }

    // The end screen.
    void HandleEndscreenGiftStuff();

    // Rewarded ads and the mid-roll.
    void ShowAdForCoins();
    void ShowAdForDiamonds();
    void ShowAdForTriple();
    void ShowAdForContinueGame();
    void HandleShowResultCoins(host::AdResult result);
    void HandleShowResultDiamonds(host::AdResult result);
    void HandleShowResultTriple(host::AdResult result);
    void HandleShowResultContinueGame(host::AdResult result);
    void ShowMidRoll(int entryScore);

    // What diamonds buy, and bought packs.
    void SafetyNetWithDiamonds();
    void FillLivesWithDiamonds();
    void HandleDiamondPurchase(int amountOfDiamonds);
    void HandleCoinPurchase(int amountOfCoins);

    // The purchase screen's coin pack.
    void UpdatePurchaseScreenRecommendations(int coinPrice);
    void PurchaseFromPurchaseScreenRecommendation();

    void Register(host::Registry& registry);

private:
    using AdHandler = void (StoreManager::*)(host::AdResult);
    // The common steps of the coins, diamonds and triple ads; false when refused.
    bool BeginRewardedAd();
    void ShowRewarded(AdHandler handler);
    void RefuseWithoutDiamonds();
    // What the rally's expired-net offer and the collection's screens ask of the store.
    void InstallHooks();
    void MakeBubblePool();
    void WireBubble(RewardBubbleScript& bubble, host::SceneObject* object);

    // The gift's journal: its cost and every rolled reward as steps, which are delivered once.
    struct GiftStep {
        std::string type;
        int amount = 0;
    };
    // What an entry holds: a gift (its price, if paid, then its rewards), possibly with the watched
    // ad's bonus after them; or the bonus alone once the gift itself was delivered.
    enum class GiftEntry { Free, Paid, Tripled };
    struct GiftJournal {
        GiftEntry kind = GiftEntry::Free;
        int pending = -1;        // the step under way, -1 none
        int before = 0;          // the balance its type had before it: unchanged means not applied
        unsigned delivered = 0;  // one bit per step
        std::vector<GiftStep> steps;
        size_t bonusFrom = 0;    // where the ad's bonus steps start; steps.size() when there are none
    };
    void BeginGiftJournal(bool free);
    bool JournalTripledBonus(const std::vector<GiftStep>& bonus);  // false: not journalled
    // Delivers the step once, journalled first; false when the open gift has no such step.
    bool RunGiftStep(const std::string& type, int amount);
    void WriteGiftJournal(const GiftJournal& journal);
    std::optional<GiftJournal> ReadGiftJournal() const;
    int GiftBalance(const std::string& type) const;
    void ApplyGiftStep(const GiftStep& step);
    void RecoverGift();
    void OnEndScreenShown(int score, bool ableToMidRoll);
    void RegisterViews(host::Registrar& r);
    void RegisterGift(host::Registrar& r);

    host::Host& host_;
    std::array<RewardBubbleScript, kGiftBubbles> bubbles_;
    GiftJournal giftJournal_;  // the open gift's, as last written
};
