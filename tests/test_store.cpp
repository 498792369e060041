// The purchases: each product's delivery, restores and failures, the slots' sale, prices and the
// recommended coin pack.
#include <algorithm>

#include "StoreFixture.h"
#include "shop/Purchases.h"
#include "collection/CollectionManager.h"
#include "progress/ProgressEvents.h"

namespace {

// Drives purchases from the call or click that starts them to what the player ends up with.
// Starting one only records its product id in the service's double; coins, diamonds, preference
// flags and pop-ups follow when a frame is run, so the tests step a frame between buying and
// checking. The fixture's accessors reach the live managers, and the outcome is read from the
// wallet, the preferences, the purchase log and the scene objects. Prices, the player's currency
// and the challenge slot hooks are static, so a change to them reaches every later step of a test.
class Store : public StoreFixture {
protected:
    Purchases& purchases() { return *Purchases::instance; }
    int Analytics(const std::string& name, const std::string& parameter) {
        return host().analytics.Count(name, parameter);
    }
    CollectionManager& collection() { return *CollectionManager::instance; }
    // A null object counts as not showing, and an active object under an inactive parent does too,
    // which is where this differs from ActiveSelf.
    static bool Shows(const host::SceneObject* o) { return o && o->ActiveInHierarchy(); }
    // The handler runs inside this call, so its direct effects can be checked right after it. A
    // failed ASSERT leaves only this helper: the calling test carries on with its next line.
    void Click(const std::string& name) {
        host::SceneObject* o = host().scene.Find(name);
        ASSERT_TRUE(o && o->onClick && o->ActiveInHierarchy()) << name << " is no showing control";
        o->onClick();
    }
};

// ---- Purchases ----

struct Delivery {
    // Handed to Invoke as text, so renaming the method in Purchases does not break the build, only
    // the test.
    const char* buy;
    const char* productId;
    const char* flagKey;  // null for a pack
    // Expected gain over the balance before the purchase, not a total; the same goes for diamonds.
    int coins;
    int diamonds;
    // Not unique to a row: the three coin packs share "Coins".
    const char* analyticsParameter;
};

// Runs one scenario per row, each from wiped preferences and a new launch, so that no unlock or
// balance of an earlier product can satisfy a later row.
TEST_F(Store, EachProductIsDeliveredWithItsKeyAndTurnsTheAdsOff) {
    const Delivery deliveries[] = {
        {"BuyCoinPack1", "vexacoinpackone", nullptr, 500, 0, "Coins"},
        {"BuyCoinPack2", "vexacoinpacktwo", nullptr, 1250, 0, "Coins"},
        {"BuyCoinPack3", "vexacoinpackthree", nullptr, 5000, 0, "Coins"},
        {"BuyDiamondPack1", "diamondpackone", nullptr, 0, 50, "Diamonds"},
        {"BuyUnlimitedLives", "vexaunlimitedlives", DataManager::hasPurchasedUnlimitedLivesPref.c_str(), 0, 0, "UnlimitedLives"},
        {"BuyDoubleXp", "vexadoublexp", DataManager::hasPurchasedDoubleXp.c_str(), 0, 0, "DoubleXp"},
        {"BuyDoubleCoins", "vexadoublecoins", DataManager::hasPurchasedDoubleCoins.c_str(), 0, 0, "DoubleCoins"},
        {"BuySafetyNet", "vexasafetynet", DataManager::hasPurchasedSafetyNet.c_str(), 0, 0, "SafetyNet"},
    };
    for (const Delivery& d : deliveries) {
        SCOPED_TRACE(d.buy);
        prefs.DeleteAll();
        Returning();
        // Set before the launch so that the 0 expected after delivery is a real change and not
        // just a missing key.
        prefs.SetInt("AdsOn", 1);
        LaunchStore();
        // Taken after the launch, because the checks below compare gains: for the second pack the
        // balance must grow by exactly 1250.
        const int coins = Coins(), diamonds = Diamonds();
        ASSERT_TRUE(purchases().Invoke(d.buy));
        EXPECT_EQ(doubles().record.purchases.back(), d.productId);
        EXPECT_EQ(Coins(), coins) << "paid inside the call that bought it";
        Frames(1);
        EXPECT_EQ(Coins(), coins + d.coins);
        EXPECT_EQ(Diamonds(), diamonds + d.diamonds);
        // Packs have no flag, and the guard keeps their null pointer from being turned into a key.
        if (d.flagKey) { EXPECT_EQ(prefs.GetInt(d.flagKey), 1); }
        EXPECT_EQ(prefs.GetInt("AdsOn"), 0);
        EXPECT_EQ(prefs.GetInt("PurchasedSomething"), 1);
        // Exactly 1 even for the third coin pack, so each launch must start with an empty
        // analytics record.
        EXPECT_EQ(Analytics("Purchases", d.analyticsParameter), 1);
        // Still the last entry after the delivery, which means a successful delivery writes
        // nothing to the log.
        EXPECT_EQ(purchases().log.back(), std::string("Purchasing product asychronously: '") + d.productId + "'");
    }
}

TEST_F(Store, TheTenProductsAreRegisteredInOrderWithTheirKinds) {
    const std::vector<host::ProductDefinition> list = Purchases::ProductList();
    const std::vector<std::pair<std::string, host::ProductKind>> expected = {
        {"vexacoinpackone", host::ProductKind::Consumable},      {"vexacoinpacktwo", host::ProductKind::Consumable},
        {"vexacoinpackthree", host::ProductKind::Consumable},    {"diamondpackone", host::ProductKind::Consumable},
        {"vexaunlimitedlives", host::ProductKind::NonConsumable}, {"vexadoublexp", host::ProductKind::NonConsumable},
        {"vexadoublecoins", host::ProductKind::NonConsumable},   {"vexasafetynet", host::ProductKind::NonConsumable},
        {"vexachallengetwo", host::ProductKind::NonConsumable},  {"vexachallengethree", host::ProductKind::NonConsumable},
    };
    // Must stop the test on a mismatch, since the loop below indexes both lists by the length of
    // the first.
    ASSERT_EQ(list.size(), expected.size());
    for (size_t k = 0; k < list.size(); ++k) {
        EXPECT_EQ(list[k].id, expected[k].first);
        EXPECT_EQ(list[k].kind, expected[k].second) << list[k].id;
    }
    // The service has to answer before anything else is logged, so this is the first entry once
    // the store has launched.
    EXPECT_EQ(purchases().log.front(), "OnInitialized: PASS");
}

TEST_F(Store, ARestoredPermanentUnlockDoublesNothingAndPacksAreNotRestored) {
    purchases().BuyDoubleXp();
    purchases().BuyCoinPack2();
    // Both purchases were started in the same frame, and this one step delivers both.
    Frames(1);
    // Read after the pack has been paid, so a restore that paid it again would show up as 1250
    // more.
    const int coins = Coins();
    // Restoring twice shows that the outcome does not depend on how often the player asks.
    for (int k = 0; k < 2; ++k) {
        purchases().RestorePurchases();
        EXPECT_EQ(PopUp(), "purchases restored");
        Frames(2);
    }
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(prefs.GetInt(DataManager::hasPurchasedDoubleXp), 1);
    EXPECT_EQ(purchases().log.back(),
              "RestorePurchases continuing: True. If no further messages, no purchases available to restore.");
    // Owned already: nothing is started.
    const size_t started = doubles().record.purchases.size();
    purchases().BuyDoubleXp();
    EXPECT_EQ(doubles().record.purchases.size(), started);
}

TEST_F(Store, FailuresAreLoggedAndDeliverNothing) {
    // Applies to the next purchase only; later ones go through again without a reset.
    doubles().purchases.next = host::ConsolePurchases::Outcome::Cancelled;
    purchases().BuyCoinPack1();
    Frames(1);
    // The failure names the product by its store id, with the "sandbox." prefix, while the other
    // messages use the plain id.
    EXPECT_EQ(purchases().log.back(), "OnPurchaseFailed: FAIL. Product: 'sandbox.vexacoinpackone', PurchaseFailureReason: UserCancelled");
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(prefs.GetInt("AdsOn"), 1);

    // Hands over a receipt directly, without a purchase being started. An unknown id must be
    // rejected before the effects shared by all products, or the ads would go off and
    // PurchasedSomething would be set.
    purchases().ProcessPurchase({"t", "vexafreecoins", 0});
    EXPECT_EQ(purchases().log.back(), "ProcessPurchase: FAIL. Unrecognized product: 'vexafreecoins'");
    EXPECT_EQ(prefs.GetInt("AdsOn"), 1);
    EXPECT_EQ(prefs.GetInt("PurchasedSomething"), 0);

    // The same unknown id, now refused at the start of a purchase instead of at its delivery.
    purchases().BuyProductID("vexafreecoins");
    EXPECT_EQ(purchases().log.back(),
              "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
}

TEST_F(Store, BeforeTheServiceAnswersNothingCanBeBought) {
    Launch();  // the answer waits for the next frame
    purchases().BuyCoinPack1();
    purchases().RestorePurchases();
    // Compares the whole log, so it also proves that no "OnInitialized" entry has been written
    // yet.
    EXPECT_EQ(purchases().log, (std::vector<std::string>{"BuyProductID FAIL. Not initialized.",
                                                         "RestorePurchases FAIL. Not initialized."}));
    EXPECT_EQ(StoreManager::iapPriceCoinPack1, 0.0f);
    EXPECT_EQ(store().GetPriceWithIdentifier("CoinPack1"), "N/A");
}

TEST_F(Store, ChallengeSlotsAreSoldOnlyRevealedAndNotYetOpen) {
    // Runs before the test installs its own hooks, when no slot counts as revealed.
    purchases().BuyChallengeSlot3();
    EXPECT_TRUE(doubles().record.purchases.empty()) << "not revealed";

    int aftermath = -1;
    // The hooks count slots from zero: BuyChallengeSlot3 asks about 2 and BuyChallengeSlot2 about
    // 1. With only 2 revealed, the second slot stays unsold and the third can be bought.
    Purchases::challengeSlots.isRevealed = [](int slot) { return slot == 2; };
    Purchases::challengeSlots.screenShowing = [] { return true; };
    Purchases::challengeSlots.boughtAftermath = [&aftermath](int slot) { aftermath = slot; };
    purchases().BuyChallengeSlot2();
    EXPECT_TRUE(doubles().record.purchases.empty()) << "slot 2 not revealed";
    purchases().BuyChallengeSlot3();
    Frames(1);
    EXPECT_EQ(doubles().record.purchases, std::vector<std::string>{"vexachallengethree"});
    EXPECT_EQ(prefs.GetInt(DataManager::hasPurchasedChallengeSlot3pref), 1);
    // The variable began at -1, which is no slot, so 2 proves that the hook ran and got the
    // zero-based number.
    EXPECT_EQ(aftermath, 2);
    EXPECT_EQ(Analytics("Purchases", "Challenge3"), 1);

    // Off the challenges screen the flag is still set, silently and uncounted.
    Purchases::challengeSlots.screenShowing = [] { return false; };
    purchases().ProcessPurchase({"t", "vexachallengethree", 0});
    EXPECT_EQ(Analytics("Purchases", "Challenge3"), 1);
}

TEST_F(Store, BuyingTheNetFromTheStoreEndsTheTimedNet) {
    // Without a running timer the zero expected below would prove nothing.
    ASSERT_GT(rally::state.safetyNetTimer, 0.0f);  // the beginner's net
    store().OpenFullScreenStore();
    purchases().BuySafetyNet();
    Frames(1);
    EXPECT_EQ(rally::state.safetyNetTimer, 0.0f);
    EXPECT_EQ(PopUp(), "safety net activated");
    EXPECT_FALSE(store().fullScreenStoreSafetyNetHolder->ActiveSelf());
}

TEST_F(Store, BoughtCurrencyIsAnnouncedForItsBackup) {
    std::vector<std::pair<progress::Currency, int>> heard;
    // Subscribed before buying, as the announcements are made during delivery.
    host().events.Subscribe<progress::CurrencyBought>([&heard](const progress::CurrencyBought& e) {
        heard.emplace_back(e.currency, e.amount);
    });
    purchases().BuyCoinPack3();
    purchases().BuyDiamondPack1();
    purchases().BuyDoubleXp();
    Frames(1);
    using progress::Currency;
    // The exact list checks order and amounts, and the absence of a third entry shows that the
    // double XP unlock announces no currency.
    EXPECT_EQ(heard, (std::vector<std::pair<Currency, int>>{{Currency::Coins, 5000}, {Currency::Diamonds, 50}}));
}

TEST_F(Store, TheFullScreenStoreTakesTheTallerCanvas) {
    game.SetScreen(1080, 2340);
    const float r = host().canvas.referenceResolution.y;
    ASSERT_GT(r, 1100.0f);
    // Height and position both follow the canvas height r. Were r 1200, the screen would be 940
    // high and sit at y = -600 + 120 = -480.
    EXPECT_EQ(store().fullScreenStoreScreen->rect->size, (host::Vec2{510.0f, r - 260.0f}));
    EXPECT_EQ(store().fullScreenStoreScreen->rect->anchoredPosition, (host::Vec2{0.0f, -0.5f * r + 120.0f}));
}

TEST_F(Store, UnlimitedLivesSwitchTheTopBar) {
    EXPECT_TRUE(store().topBarLivesNoUnlimited->ActiveSelf());
    EXPECT_FALSE(store().topBarUnlimitedLives->ActiveSelf());
    purchases().BuyUnlimitedLives();
    Frames(1);
    EXPECT_FALSE(store().topBarLivesNoUnlimited->ActiveSelf());
    EXPECT_TRUE(store().topBarUnlimitedLives->ActiveSelf());
}

// ---- Prices and the recommended pack ----

TEST_F(Store, PricesCarryTheirCurrencyMark) {
    EXPECT_EQ(store().GetPriceWithIdentifier("CoinPack3"), "$4.99");
    EXPECT_EQ(store().GetPriceWithIdentifier("ChallengeSlot2"), "$0.99");
    EXPECT_EQ(store().GetPriceWithIdentifier("FillLives"), "N/A");
    // A currency without a known mark, such as SEK here, gets the bare number.
    const std::pair<const char*, const char*> marks[] = {{"EUR", "€4.99"}, {"GBP", "£4.99"}, {"SEK", "4.99"}};
    for (const auto& [currency, text] : marks) {
        StoreManager::currencyOfPlayer = currency;
        EXPECT_EQ(store().GetPriceWithIdentifier("CoinPack3"), text);
    }
    // The test for a missing price is not an exact comparison with zero: half a cent already reads
    // as "N/A".
    StoreManager::iapPriceCoinPack3 = 0.005f;
    EXPECT_EQ(store().GetPriceWithIdentifier("CoinPack3"), "N/A");

    // The loop left SEK behind; without this the diamond pack would show no dollar sign.
    StoreManager::currencyOfPlayer = "USD";
    store().OpenFullScreenStore();
    EXPECT_EQ(Text(store().fullScreenStoreDiamondPack1priceText), "$0.99");
}

TEST_F(Store, TheSmallestSufficientCoinPackIsRecommended) {
    // The purchase screen's recommendation, as that screen carries it.
    host::SceneObject* recommendation = host().scene.Create("Recommendation", nullptr, host::Space::Ui);
    host::SceneObject* amount = host().scene.Create("RecommendationAmount", recommendation, host::Space::Ui);
    // Text and rect are optional parts of a scene object, and the update writes to both, so they
    // must exist first.
    amount->text.emplace();
    amount->rect.emplace();
    store().purchaseScreenRecommendation = recommendation;
    store().purchaseScreenRecommendationAmount = amount;
    // Both sides of each pack's size: 500 is still covered by the 500 pack, 501 needs the 1250
    // pack, and 1251 needs the 5000 pack.
    const std::pair<int, const char*> cases[] = {{500, "CoinPack1"}, {501, "CoinPack2"}, {1250, "CoinPack2"},
                                                 {1251, "CoinPack3"}};
    for (const auto& [missing, pack] : cases) {
        store().UpdatePurchaseScreenRecommendations(missing);
        EXPECT_EQ(store().selectedItemForPurchaseScreenPlug, pack) << missing;
    }
    store().UpdatePurchaseScreenRecommendations(501);
    EXPECT_EQ(Text(amount), "+1250");
    // The offset depends on the label: the longer "+1250" is placed further left than "+500".
    EXPECT_EQ(amount->rect->anchoredPosition.x, -28.2f);
    store().UpdatePurchaseScreenRecommendations(100);
    EXPECT_EQ(Text(amount), "+500");
    EXPECT_EQ(amount->rect->anchoredPosition.x, -13.7f);
    // Selects the second pack again, since the call with 100 had switched to the first and the
    // purchase takes whatever was selected last.
    store().UpdatePurchaseScreenRecommendations(501);
    store().PurchaseFromPurchaseScreenRecommendation();
    EXPECT_EQ(doubles().record.purchases, std::vector<std::string>{"vexacoinpacktwo"});
    wallet().Add(progress::Currency::Coins, 600);
    // The argument is the item's price, and the shortfall is what the wallet lacks of it. Here 600
    // - 600 leaves nothing to buy, so the recommendation goes; in the cases above the wallet was
    // empty, which made price and shortfall equal.
    store().UpdatePurchaseScreenRecommendations(600);
    EXPECT_FALSE(recommendation->ActiveSelf());
}

// ---- The expired net's offer ----

TEST_F(Store, TheExpiredNetScreenSellsTheNetAndClosesOnceItIsDelivered) {
    GameManager& m = gm();
    host::SceneObject* screen = m.popUpsView.additionalScreenHolder;
    ASSERT_GT(rally::state.safetyNetTimer, 0.0f);  // the beginner's net, still running
    m.OpenAdditionalScreen("SafetyNetExpired");
    EXPECT_EQ(Text(m.popUpsView.additionalScreenPriceText), "$1.99");

    // Refused by the service: nothing is delivered and the offer stays.
    doubles().purchases.next = host::ConsolePurchases::Outcome::Cancelled;
    Click("AdditionalScreenBuyButton");
    Frames(1);
    EXPECT_EQ(prefs.GetInt(DataManager::hasPurchasedSafetyNet), 0);
    EXPECT_TRUE(Shows(screen));

    Click("AdditionalScreenBuyButton");
    // The refused attempt is recorded as well, hence the same id twice.
    EXPECT_EQ(doubles().record.purchases, (std::vector<std::string>{"vexasafetynet", "vexasafetynet"}));
    EXPECT_EQ(Analytics("Additional", "BoughtNet"), 2) << "counted as each purchase starts";
    EXPECT_TRUE(Shows(screen)) << "open until the service reports the purchase";
    Frames(1);
    EXPECT_EQ(prefs.GetInt(DataManager::hasPurchasedSafetyNet), 1);
    EXPECT_EQ(screen->animator->state, 1) << "closing";
    EXPECT_EQ(rally::state.safetyNetTimer, 0.0f) << "the timed net gives way to the bought one";
    EXPECT_EQ(PopUp(), "safety net activated");
    // Long enough for the closing animation to end, after which the screen is hidden.
    Seconds(0.6f);
    EXPECT_FALSE(Shows(screen));

    // Owned now: the control starts nothing more.
    m.OpenAdditionalScreen("SafetyNetExpired");
    Click("AdditionalScreenBuyButton");
    EXPECT_EQ(doubles().record.purchases.size(), 2u);
}

// ---- The collection's shop tab ----

TEST_F(Store, TheShopTabShowsWhatIsForSaleAtItsPricesAndSellsIt) {
    CollectionManager& cm = collection();
    // Opening a tab does not activate the parent, and Shows would report everything beneath it as
    // hidden.
    cm.storeView->Parent()->SetActive(true);  // the collection, open on the menu
    // A timer at zero makes the free gift ready, so its marker appears and there is something for
    // the shop tab to clear.
    rally::state.freeGiftTimer = 0.0f;
    store().UpdateFreeGiftStuff();
    ASSERT_TRUE(Shows(store().menuStoreNewBall));
    cm.OpenTab(4);
    EXPECT_TRUE(Shows(store().storeView));
    EXPECT_EQ(Text(cm.collectionTitleText), "SHOP");
    EXPECT_EQ(Text(cm.collectionOwnsText), "");
    EXPECT_FALSE(Shows(store().menuStoreNewBall)) << "the gift's marker has been seen";
    EXPECT_EQ(store().storeAdsInfoAnimator->animator->state, 1) << "ads are on";
    const std::pair<host::SceneObject*, const char*> prices[] = {
        {store().storeUnlimitedLivesPriceText, "UnlimitedLives"}, {store().storeDoubleXpPriceText, "DoubleXp"},
        {store().storeDoubleCoinsPriceText, "DoubleCoins"},       {store().storeSafetyNetPriceText, "SafetyNet"},
        {store().storeCoinPack1priceText, "CoinPack1"},           {store().storeCoinPack2priceText, "CoinPack2"},
        {store().storeCoinPack3priceText, "CoinPack3"},           {store().storeDiamondPack1priceText, "DiamondPack1"},
    };
    for (const auto& [text, identifier] : prices) {
        EXPECT_TRUE(Shows(text)) << identifier;
        EXPECT_EQ(Text(text), store().GetPriceWithIdentifier(identifier)) << identifier;
        // Needed beside the comparison above, which would also pass if label and lookup both said
        // "N/A".
        EXPECT_NE(Text(text), "N/A") << identifier;
    }
    EXPECT_EQ(Text(store().storeCoinPack3priceText), "$4.99");

    // Bought on the tab: the entry goes, and the player is told.
    Click("StoreDoubleCoinsBuy");
    Frames(1);
    EXPECT_EQ(prefs.GetInt(DataManager::hasPurchasedDoubleCoins), 1);
    EXPECT_FALSE(Shows(store().storeDoubleCoinsHolder));
    EXPECT_TRUE(Shows(store().storeDoubleXpHolder));
    EXPECT_EQ(PopUp(), "double coins activated");
    Click("StoreCoinPack2Buy");
    Frames(1);
    // Double coins is already owned here, yet the pack pays 1250 and not 2500: the bonus does not
    // apply to bought coins.
    EXPECT_EQ(Coins(), 1250);

    // Another tab hides the shop and resets the store's ads line.
    cm.OpenTab(0);
    EXPECT_FALSE(Shows(store().storeView));
    EXPECT_EQ(store().storeAdsInfoAnimator->animator->state, 0);
    // The gift was never collected, so its timer is still at zero and only the open shop tab had
    // kept the marker away.
    store().UpdateFreeGiftStuff();
    EXPECT_TRUE(Shows(store().menuStoreNewBall)) << "off the shop tab the free gift is marked again";
}

// ---- The purchase screen's coin pack ----

TEST_F(Store, ThePurchaseScreenRecommendsTheCoinPackThatCoversTheItem) {
    CollectionManager& cm = collection();
    rally::state.playerLevel = 98;  // everything revealed
    const Catalogue& c = cm.catalogue;
    // The dearest coin-priced racket and a diamond-priced one.
    int coinRacket = -1, diamondRacket = -1;
    for (int i = 1; i < static_cast<int>(c.rackets.size()); ++i) {
        const RacketItem& racket = c.rackets[i];
        // The strict comparison keeps the first of several equally dear rackets; -1 stands for
        // none found yet.
        if (racket.priceType == "Currency" && (coinRacket < 0 || racket.price > c.rackets[coinRacket].price))
            coinRacket = i;
        if (racket.priceType == "SpecialCurrency") diamondRacket = i;
    }
    ASSERT_GE(coinRacket, 0);
    ASSERT_GE(diamondRacket, 0);
    const int price = c.rackets[coinRacket].price;
    // Keeps the balances below from going negative and makes an empty wallet fall short by more
    // than 1250, as the "+5000" case needs.
    ASSERT_GT(price, 1250);
    // At a price of 3000 the balances would be 2500, 2499, 1750 and 0, giving shortfalls of 500,
    // 501, 1250 and 3000.
    const std::pair<int, const char*> cases[] = {{price - 500, "+500"}, {price - 501, "+1250"}, {price - 1250, "+1250"},
                                                 {0, "+5000"}};
    for (const auto& [coins, text] : cases) {
        // Adds the difference, which may be negative, so the wallet ends at exactly the wanted
        // balance.
        wallet().Add(progress::Currency::Coins, coins - Coins());
        cm.OpenPurchaseScreen("Racket", coinRacket);
        EXPECT_TRUE(Shows(store().purchaseScreenRecommendation)) << coins;
        EXPECT_EQ(Text(store().purchaseScreenRecommendationAmount), text) << coins;
    }
    host::SceneObject* buy = cm.purchaseScreenView.purchaseScreenPurchaseButton;
    // The last case left the wallet empty, so the button must show the colour for an item out of
    // reach.
    EXPECT_EQ(buy->color, cm.purchaseButtonCantAffordColor);
    Click("PurchaseScreenRecommendation");
    EXPECT_EQ(doubles().record.purchases, std::vector<std::string>{"vexacoinpackthree"});
    Frames(1);
    EXPECT_FALSE(Shows(store().purchaseScreenRecommendation)) << "the pack covered the price";
    // The purchase screen was not reopened in between; the delivery itself has to refresh it.
    EXPECT_EQ(buy->color, cm.purchaseButtonCanAffordColor) << "the screen follows the wallet at once";

    // Coin packs buy no diamonds: a diamond price recommends none.
    wallet().Add(progress::Currency::Coins, -Coins());
    cm.OpenPurchaseScreen("Racket", diamondRacket);
    EXPECT_FALSE(Shows(store().purchaseScreenRecommendation));
}

}  // namespace
