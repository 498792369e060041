/*
 * Sells products through the host's purchase service and hands out what was bought. FirstFrame
 * registers the products, OnInitialized keeps the service and its product list, and the Buy
 * methods send requests whose outcome comes in through ProcessPurchase or OnPurchaseFailed. The
 * two static service pointers double as the ready flag, so pricing, buying and restoring stop
 * early until OnInitialized has run. Ownership of the permanent products lives in the prefs:
 * delivery writes the flags there, and the Buy methods read them to refuse a second purchase.
 * StoreManager, DataManager and AudioManager must exist before a purchase is reported.
 */
#include "shop/Purchases.h"

#include "shop/StoreManager.h"
#include "collection/CollectionManager.h"
#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

using host::ProductKind;

namespace {

// "{0}" of a log line replaced by a value.
std::string Format(const std::string& pattern, const std::string& value) {
    // Only the first "{0}" is replaced, 3 being its length; a pattern without one comes back
    // unchanged.
    std::string line = pattern;
    const size_t at = line.find("{0}");
    if (at != std::string::npos) line.replace(at, 3, value);
    return line;
}

}  // namespace

Purchases::Purchases(host::Host& host) : host_(host) {
    // Each launch initialises the service again, as a fresh process does.
    m_StoreController = nullptr;
    // The pointers are static and outlive the object. Left set, they would make IsInitialized true
    // and FirstFrame would skip the registration, leaving products_ empty.
    m_StoreExtensionProvider = nullptr;
    challengeSlots = ChallengeSlots{};
    instance = this;
}

// The instance is given up only if it is still this object, since a later one may have taken its
// place. The slot callbacks go back to their defaults, so none installed from outside is kept.
Purchases::~Purchases() {
    if (instance == this) instance = nullptr;
    m_StoreController = nullptr;
    m_StoreExtensionProvider = nullptr;
    challengeSlots = ChallengeSlots{};
}

// Consumables can be bought again and again; the six non-consumables are the same ids that
// ProcessPurchase passes on to DeliverPermanent. A new product has to be entered here and there,
// or its delivery is logged as unrecognized.
std::vector<host::ProductDefinition> Purchases::ProductList() {
    return {
        {productCoinPack1, ProductKind::Consumable},         {productCoinPack2, ProductKind::Consumable},
        {productCoinPack3, ProductKind::Consumable},         {productDiamondPack1, ProductKind::Consumable},
        {productUnlimitedLives, ProductKind::NonConsumable}, {productDoubleXp, ProductKind::NonConsumable},
        {productDoubleCoins, ProductKind::NonConsumable},    {productSafetyNet, ProductKind::NonConsumable},
        {productChallengeSlot2, ProductKind::NonConsumable}, {productChallengeSlot3, ProductKind::NonConsumable},
    };
}

void Purchases::FirstFrame() {
    if (!m_StoreController) InitializePurchasing();
}

void Purchases::InitializePurchasing() {
    if (IsInitialized()) return;
    // A host without a purchase service takes the same path as a failed start: one log line, and
    // the pointers stay null, so later purchases are refused.
    if (!host_.services.purchases) {
        OnInitializeFailed(host::InitializationFailureReason::PurchasingUnavailable);
        return;
    }
    host_.services.purchases->Initialize(ProductList(), *this);
}

void Purchases::OnInitialized(const std::vector<host::Product>& products) {
    Log("OnInitialized: PASS");
    // Both pointers and products_ have to be set before GetPrices runs: it returns at once while
    // IsInitialized is false, and it looks its products up in that list.
    m_StoreController = host_.services.purchases;
    m_StoreExtensionProvider = host_.services.purchases;
    products_ = products;
    GetPrices();
}

void Purchases::OnInitializeFailed(host::InitializationFailureReason reason) {
    Log(std::string("OnInitializeFailed InitializationFailureReason:") + host::ReasonName(reason));
}

// The pointer returned points into products_, so it holds only until OnInitialized assigns a new
// list. Null means the service did not report the id.
const host::Product* Purchases::FindProduct(const std::string& productId) const {
    for (const host::Product& p : products_)
        if (p.id == productId) return &p;
    return nullptr;
}

void Purchases::GetPrices() {
    if (!IsInitialized()) return;
    // Each row holds a reference to a static price of StoreManager, so writing p.price below
    // changes that field itself, even though the row is const.
    const struct {
        const std::string& id;
        float& price;
    } prices[] = {
        {productUnlimitedLives, StoreManager::iapPriceUnlimitedLives},
        {productDoubleXp, StoreManager::iapPriceDoubleXp},
        {productDoubleCoins, StoreManager::iapPriceDoubleCoins},
        {productSafetyNet, StoreManager::iapPriceSafetyNet},
        {productChallengeSlot2, StoreManager::iapPriceChallengeSlot2},
        {productChallengeSlot3, StoreManager::iapPriceChallengeSlot3},
        {productDiamondPack1, StoreManager::iapPriceDiamondPack1},
        {productCoinPack1, StoreManager::iapPriceCoinPack1},
        {productCoinPack2, StoreManager::iapPriceCoinPack2},
        {productCoinPack3, StoreManager::iapPriceCoinPack3},
    };
    for (const auto& p : prices) {
        const host::Product* product = FindProduct(p.id);
        // A price under 0.1 counts as not yet known. A field at 0 takes the service's 4.99, and a
        // later call leaves that 4.99 alone. A product the service did not report keeps its old
        // value.
        if (p.price < 0.1f && product) p.price = static_cast<float>(product->localizedPrice);
    }
    // The currency is read from this one product, yet it decides the mark that StoreManager puts
    // before every price.
    if (const host::Product* lives = FindProduct(productUnlimitedLives)) StoreManager::currencyOfPlayer = lives->isoCurrencyCode;
}

// Only starts a purchase. Nothing is granted here; that happens when the service calls
// ProcessPurchase.
void Purchases::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        Log("BuyProductID FAIL. Not initialized.");
        return;
    }
    const host::Product* product = FindProduct(productId);
    if (!product || !product->availableToPurchase) {
        Log("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
        return;
    }
    Log(Format("Purchasing product asychronously: '{0}'", product->id));
    m_StoreController->Buy(product->id);
}

// The product goes to the service only while its flag is 0; once DeliverPermanent has written 1,
// the call does nothing.
void Purchases::BuyPermanent(const std::string& productId, const std::string& flagKey) {
    if (host_.prefs.GetInt(flagKey) == 0) BuyProductID(productId);
}

void Purchases::BuyUnlimitedLives() { BuyPermanent(productUnlimitedLives, DataManager::hasPurchasedUnlimitedLivesPref); }
void Purchases::BuyDoubleXp() { BuyPermanent(productDoubleXp, DataManager::hasPurchasedDoubleXp); }
void Purchases::BuyDoubleCoins() { BuyPermanent(productDoubleCoins, DataManager::hasPurchasedDoubleCoins); }
void Purchases::BuySafetyNet() { BuyPermanent(productSafetyNet, DataManager::hasPurchasedSafetyNet); }

// The slot number is one less than the number in the product's name: 1 buys ChallengeSlot2 and 2
// buys ChallengeSlot3. The slot must be revealed, not yet accessible and not marked as bought in
// the prefs.
void Purchases::BuyChallengeSlot(int slot) {
    const std::string& key = slot == 1 ? DataManager::hasPurchasedChallengeSlot2pref : DataManager::hasPurchasedChallengeSlot3pref;
    if (!challengeSlots.isRevealed(slot) || challengeSlots.hasAccess(slot) || host_.prefs.GetInt(key) != 0) return;
    BuyProductID(slot == 1 ? productChallengeSlot2 : productChallengeSlot3);
}

// Looks the name up in a table of member pointers. Rows fit only methods without arguments, which
// is why BuyProductID has none. StoreManager builds names such as "BuyCoinPack1" itself, so
// renaming a row breaks its buttons without a compile error.
bool Purchases::Invoke(const std::string& operation) {
    const struct {
        const char* name;
        void (Purchases::*op)();
    } ops[] = {
        {"GetPrices", &Purchases::GetPrices},
        {"BuyDoubleXp", &Purchases::BuyDoubleXp},
        {"BuyUnlimitedLives", &Purchases::BuyUnlimitedLives},
        {"BuyDoubleCoins", &Purchases::BuyDoubleCoins},
        {"BuySafetyNet", &Purchases::BuySafetyNet},
        {"BuyDiamondPack1", &Purchases::BuyDiamondPack1},
        {"BuyCoinPack1", &Purchases::BuyCoinPack1},
        {"BuyCoinPack2", &Purchases::BuyCoinPack2},
        {"BuyCoinPack3", &Purchases::BuyCoinPack3},
        {"BuyChallengeSlot2", &Purchases::BuyChallengeSlot2},
        {"BuyChallengeSlot3", &Purchases::BuyChallengeSlot3},
        {"RestorePurchases", &Purchases::RestorePurchases},
    };
    for (const auto& o : ops) {
        if (operation != o.name) continue;
        (this->*o.op)();
        return true;
    }
    return false;
}

// ---- Deliveries ----

bool Purchases::StoreShowing() const { return StoreManager::instance && StoreManager::instance->StoreIsShowing(); }
bool Purchases::OfferShowing() const { return plugScreen && plugScreen->ActiveInHierarchy(); }

// The collection closes its own screen if it exists; otherwise the screen is just hidden.
void Purchases::CloseOffer() {
    if (CollectionManager::instance) CollectionManager::instance->ClosePlugScreen();
    else host::Show(plugScreen, false);
}

void Purchases::PlayPurchaseSound(float volume) const {
    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.iapPurchaseSound, volume);
}

// Sorts the id into permanent or consumable first. An unknown id returns before anything is
// written, so it can neither count as a purchase nor switch the ads off.
void Purchases::ProcessPurchase(const host::PurchaseEvent& purchase) {
    const std::string& id = purchase.productId;
    // These amounts have to match the "+500", "+1250" and "+5000" that StoreManager shows when it
    // recommends a pack.
    const struct {
        const std::string& id;
        int coins;
    } coinPacks[] = {{productCoinPack1, 500}, {productCoinPack2, 1250}, {productCoinPack3, 5000}};
    const bool permanent = id == productUnlimitedLives || id == productDoubleXp || id == productDoubleCoins ||
                           id == productSafetyNet || id == productChallengeSlot2 || id == productChallengeSlot3;
    const bool consumable = id == productDiamondPack1 || id == productCoinPack1 || id == productCoinPack2 ||
                            id == productCoinPack3;
    if (!permanent && !consumable) {
        Log(Format("ProcessPurchase: FAIL. Unrecognized product: '{0}'", id));
        return;
    }
    host_.prefs.SetInt("PurchasedSomething", 1);
    host_.prefs.SetInt("AdsOn", 0);
    if (permanent) {
        DeliverPermanent(id);
        return;
    }
    StoreManager& store = *StoreManager::instance;
    DataManager& data = *DataManager::instance;
    if (id == productDiamondPack1) {
        store.HandleDiamondPurchase(50);
        PlayPurchaseSound(1.0f);
        data.AddAnalyticsEvent("Purchases", "Diamonds", 50);
        return;
    }
    for (const auto& pack : coinPacks) {
        if (id != pack.id) continue;
        store.HandleCoinPurchase(pack.coins);
        PlayPurchaseSound(1.0f);
        data.AddAnalyticsEvent("Purchases", "Coins", pack.coins);
    }
}

// Each branch writes its ownership flag before refreshing the views, because UpdateStoreView reads
// the flags to decide which products to hide.
void Purchases::DeliverPermanent(const std::string& id) {
    StoreManager& store = *StoreManager::instance;
    GameManager& gm = *GameManager::instance;
    DataManager& data = *DataManager::instance;
    // Both are read once, up front: closing the offer changes what OfferShowing answers, and the
    // pop-ups further down need to know what was open when the purchase came in.
    const bool storeShowing = StoreShowing();
    const bool offerShowing = OfferShowing();
    const auto storeAndOffer = [&](bool xpText) {
        if (storeShowing) {
            store.UpdateStoreView();
            PlayPurchaseSound(1.0f);
            if (xpText) gm.UpdateXpMultiplierText();
        }
        if (offerShowing) {
            CloseOffer();
            if (xpText) gm.UpdateXpMultiplierText();
        }
    };

    if (id == productUnlimitedLives) {
        host_.prefs.SetInt(DataManager::hasPurchasedUnlimitedLivesPref, 1);
        storeAndOffer(false);
        data.AddAnalyticsEvent("Purchases", "UnlimitedLives", 1);
        store.UpdateUnlimitedLivesRelated();
    } else if (id == productDoubleXp) {
        host_.prefs.SetInt(DataManager::hasPurchasedDoubleXp, 1);
        storeAndOffer(true);
        // With neither screen open the flag and the event are still recorded, but no pop-up
        // appears.
        if (storeShowing || offerShowing) gm.ShowPopUpMessage("double xp activated", 4.0f);
        data.AddAnalyticsEvent("Purchases", "DoubleXp", 1);
    } else if (id == productDoubleCoins) {
        host_.prefs.SetInt(DataManager::hasPurchasedDoubleCoins, 1);
        storeAndOffer(false);
        if (storeShowing || offerShowing) gm.ShowPopUpMessage("double coins activated", 4.0f);
        data.AddAnalyticsEvent("Purchases", "DoubleCoins", 1);
    } else if (id == productSafetyNet) {
        host_.prefs.SetInt(DataManager::hasPurchasedSafetyNet, 1);
        storeAndOffer(false);
        // The additional screen is tested first and the store or offer only in the else, so the
        // message comes up once even if several screens are open.
        if (additionalScreenHolder && additionalScreenHolder->ActiveInHierarchy()) {
            gm.CloseAdditionalScreen();
            gm.EndSafetyNetTimer();
            gm.ShowPopUpMessage("safety net activated", 4.0f);
        } else if (storeShowing || offerShowing) {
            gm.EndSafetyNetTimer();
            gm.ShowPopUpMessage("safety net activated", 4.0f);
        }
        data.AddAnalyticsEvent("Purchases", "SafetyNet", 1);
    } else if (id == productChallengeSlot2) {
        DeliverSlot(1, DataManager::hasPurchasedChallengeSlot2pref);
        data.AddAnalyticsEvent("Purchases", "Challenge2", 1);
    } else if (id == productChallengeSlot3) {
        // Only a purchase made on the challenges screen is counted for the third slot.
        if (DeliverSlot(2, DataManager::hasPurchasedChallengeSlot3pref))
            data.AddAnalyticsEvent("Purchases", "Challenge3", 1);
    }
}

// The flag is written before the screen is checked, so the slot is kept even when the challenges
// screen is closed. False only tells the caller that the sound and the slot updates were skipped.
bool Purchases::DeliverSlot(int slot, const std::string& flagKey) {
    host_.prefs.SetInt(flagKey, 1);
    if (!challengeSlots.screenShowing()) return false;
    PlayPurchaseSound(1.0f);
    challengeSlots.boughtAftermath(slot);
    challengeSlots.updateAll();
    return true;
}

// There is nothing to take back here, since prefs and wallet are changed only on delivery.
void Purchases::OnPurchaseFailed(const host::Product& product, host::PurchaseFailureReason reason) {
    Log(Format("OnPurchaseFailed: FAIL. Product: '{0}', PurchaseFailureReason: ", product.storeProductId) +
        host::ReasonName(reason));
}

void Purchases::RestorePurchases() {
    if (!IsInitialized()) {
        Log("RestorePurchases FAIL. Not initialized.");
        return;
    }
    if (!m_StoreExtensionProvider->SupportsRestore()) {
        Log("RestorePurchases FAIL. Not supported on this platform. Current = " + m_StoreExtensionProvider->PlatformName());
        return;
    }
    Log("RestorePurchases started ...");
    // The callback only logs the result; it grants nothing itself.
    m_StoreExtensionProvider->Restore([this](bool result) {
        Log(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
            ". If no further messages, no purchases available to restore.");
    });
    GameManager::instance->ShowPopUpMessage("purchases restored", 3.5f);
    PlayPurchaseSound(0.7f);
}
