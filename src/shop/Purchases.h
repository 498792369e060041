#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/Host.h"

// What the challenge slots answer, asked by the slot purchases. The challenge manager
// installs its own in its Awake; until then no slot is revealed, so none is for sale.
struct ChallengeSlots {
    std::function<bool(int slot)> isRevealed = [](int) { return false; };
    std::function<bool(int slot)> hasAccess = [](int) { return false; };
    std::function<bool()> screenShowing = [] { return false; };
    std::function<void(int slot)> boughtAftermath = [](int) {};
    std::function<void()> updateAll = [] {};
};

// The ten products sold through the platform's purchase service: registering them, starting a
// purchase, the store's prices, and delivering what the service reports bought. Every delivery
// is written to the PrefStore and switches the non-rewarded ads off. Failures are log lines.
class Purchases final : public host::PurchaseListener {
public:
    static inline Purchases* instance = nullptr;

    // Set once the service has initialised this launch; the products come with it.
    static inline host::Purchases* m_StoreController = nullptr;
    static inline host::Purchases* m_StoreExtensionProvider = nullptr;

    static inline const std::string productUnlimitedLives = "vexaunlimitedlives";
    static inline const std::string productDoubleXp = "vexadoublexp";
    static inline const std::string productDoubleCoins = "vexadoublecoins";
    static inline const std::string productSafetyNet = "vexasafetynet";
    static inline const std::string productDiamondPack1 = "diamondpackone";
    static inline const std::string productCoinPack1 = "vexacoinpackone";
    static inline const std::string productCoinPack2 = "vexacoinpacktwo";
    static inline const std::string productCoinPack3 = "vexacoinpackthree";
    static inline const std::string productChallengeSlot2 = "vexachallengetwo";
    static inline const std::string productChallengeSlot3 = "vexachallengethree";

    static inline ChallengeSlots challengeSlots{};

    // The screens a delivery reacts to, where they exist.
    host::SceneObject* plugScreen = nullptr;              // the offer screen
    host::SceneObject* additionalScreenHolder = nullptr;  // the safety-net-expired screen and the like

    std::vector<std::string> log;  // every line written, in order

    explicit Purchases(host::Host& host);
    ~Purchases() override;
    Purchases(const Purchases&) = delete;
    Purchases& operator=(const Purchases&) = delete;

    void FirstFrame();  // registers the products with the service
    void InitializePurchasing();
    bool IsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }

    void GetPrices();
    void BuyProductID(const std::string& productId);
    void BuyCoinPack1() { BuyProductID(productCoinPack1); }
    void BuyCoinPack2() { BuyProductID(productCoinPack2); }
    void BuyCoinPack3() { BuyProductID(productCoinPack3); }
    void BuyDiamondPack1() { BuyProductID(productDiamondPack1); }
    void BuyUnlimitedLives();
    void BuyDoubleXp();
    void BuyDoubleCoins();
    void BuySafetyNet();
    void BuyChallengeSlot2() { BuyChallengeSlot(1); }
    void BuyChallengeSlot3() { BuyChallengeSlot(2); }
    void RestorePurchases();
    // An operation started by name, as the store's controls send it; false for an unknown name.
    bool Invoke(const std::string& operation);

    // The service's callbacks.
    void OnInitialized(const std::vector<host::Product>& products) override;
    void OnInitializeFailed(host::InitializationFailureReason reason) override;
    void ProcessPurchase(const host::PurchaseEvent& purchase) override;
    void OnPurchaseFailed(const host::Product& product, host::PurchaseFailureReason reason) override;

    // The products in the order they are registered.
    static std::vector<host::ProductDefinition> ProductList();

    void Register(host::Registry& registry);

private:
    void BuyPermanent(const std::string& productId, const std::string& flagKey);
    void BuyChallengeSlot(int slot);
    void DeliverPermanent(const std::string& productId);
    // True when the challenges screen saw it.
    bool DeliverSlot(int slot, const std::string& flagKey);
    const host::Product* FindProduct(const std::string& productId) const;
    void Log(const std::string& line) { log.push_back(line); }
    bool StoreShowing() const;
    bool OfferShowing() const;
    void CloseOffer();
    void PlayPurchaseSound(float volume) const;

    host::Host& host_;
    std::vector<host::Product> products_;
};
