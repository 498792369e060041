// What the console can read and call on the purchase controller.
#include "shop/Purchases.h"

// Exposes the product ids, the screens, the log and the operations by name. ProcessPurchase is
// wrapped so that a bare product id becomes a purchase event; it then runs the real delivery,
// writing prefs and paying out, so the managers must exist.
void Purchases::Register(host::Registry& registry) {
    host::Registrar r(registry, "Purchases");
    // The console gets a boolean, not the pointer: true once OnInitialized has stored the service,
    // false before that.
    r.Field("m_StoreController", [] { return host::Value(m_StoreController != nullptr); });
    r.Field("m_StoreExtensionProvider", [] { return host::Value(m_StoreExtensionProvider != nullptr); });
    TR_FIELDS(r, productUnlimitedLives, productDoubleXp, productDoubleCoins, productSafetyNet, productDiamondPack1);
    TR_FIELDS(r, productCoinPack1, productCoinPack2, productCoinPack3, productChallengeSlot2, productChallengeSlot3);
    TR_FIELDS(r, plugScreen, additionalScreenHolder, log);

    TR_METHOD(r, InitializePurchasing);
    TR_METHOD(r, GetPrices);
    TR_METHOD(r, BuyProductID);
    TR_METHOD(r, BuyCoinPack1);
    TR_METHOD(r, BuyCoinPack2);
    TR_METHOD(r, BuyCoinPack3);
    TR_METHOD(r, BuyDiamondPack1);
    TR_METHOD(r, BuyUnlimitedLives);
    TR_METHOD(r, BuyDoubleXp);
    TR_METHOD(r, BuyDoubleCoins);
    TR_METHOD(r, BuySafetyNet);
    TR_METHOD(r, BuyChallengeSlot2);
    TR_METHOD(r, BuyChallengeSlot3);
    TR_METHOD(r, RestorePurchases);
    // A delivery as the service would report it, by product id.
    r.Method("ProcessPurchase", [this](std::string productId) { ProcessPurchase({"console", productId, 0}); });
}
