// The store on the canvas: the full-screen store with its products, the gift screen and its
// bubbles, the end screen's store controls, the top bar's unlimited lives and the ad blocker.
#include "shop/Purchases.h"
#include "shop/StoreManager.h"
#include "collection/CollectionManager.h"
#include "host/SceneEdits.h"
#include "rally/GameState.h"
#include "rally/ScreenViews.h"
#include "rally/RallyEvents.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"

namespace scene {

using host::SceneObject;
using host::Vec2;
using namespace anchor;

namespace {

// One product of a store view: its entry, its price text and what buying it runs.
struct Entry {
    const char* name;
    const char* title;
    // Addresses of the store's fields, which MakeEntry fills with the objects it makes; null where
    // the store keeps no reference.
    SceneObject** holder;
    SceneObject** priceText;
    std::function<void()> buy;
};

// An entry named view + e.name (FullScreenStoreDoubleXp, StoreDoubleXp ...) under list.
SceneObject* MakeEntry(host::Host& host, const std::string& view, SceneObject* list, const Entry& e, float y) {
    // The view's prefix keeps the entries of the two stores apart, since both are made from the
    // same product list. MakeProducts later finds price texts by these names, such as
    // FullScreenStoreFillLivesPrice, so the "Price" ending must match there.
    const std::string name = view + e.name;
    SceneObject* entry = MakePanel(host, name, list, kTop, {0.0f, y}, {470.0f, 48.0f}, palette::kPanelLight);
    MakeText(host, name + "Title", entry, kLeft, {140.0f, 0.0f}, e.title, 22.0f);
    SceneObject* button = MakeButton(host, name + "Buy", entry, kRight, {-80.0f, 0.0f}, {150.0f, 40.0f}, "", palette::kButton);
    // Shown until a price is written: MakeProducts does so for three entries, and the others are
    // reached through the fields filled below.
    SceneObject* price = MakeText(host, name + "Price", button, kCenter, {}, "N/A", 21.0f);
    button->onClick = e.buy;
    if (e.holder) *e.holder = entry;
    if (e.priceText) *e.priceText = price;
    return entry;
}

// Where one store view keeps its entries and price texts: the full-screen store's or the shop tab's.
struct ViewFields {
    // Pointers to the StoreManager's own fields, not to scene objects, so a builder can fill
    // either view with the same code. FullScreenFields and ShopTabFields fill this struct by
    // position and all members have one type: a swapped pair would compile and put a price on the
    // wrong product.
    SceneObject **unlimitedLives, **fillLives, **doubleXp, **doubleCoins, **safetyNet;
    SceneObject **unlimitedLivesPrice, **doubleXpPrice, **doubleCoinsPrice, **safetyNetPrice;
    SceneObject **coinPack1Price, **coinPack2Price, **coinPack3Price, **diamondPack1Price;
};

ViewFields FullScreenFields(StoreManager& s) {
    return {&s.fullScreenStoreUnlimitedLivesHolder, &s.fullScreenStoreFillLivesHolder, &s.fullScreenStoreDoubleXpHolder,
            &s.fullScreenStoreDoubleCoinsHolder,    &s.fullScreenStoreSafetyNetHolder,
            &s.fullScreenStoreUnlimitedLivesPriceText, &s.fullScreenStoreDoubleXpPriceText,
            &s.fullScreenStoreDoubleCoinsPriceText,    &s.fullScreenStoreSafetyNetPriceText,
            &s.fullScreenStoreCoinPack1priceText,      &s.fullScreenStoreCoinPack2priceText,
            &s.fullScreenStoreCoinPack3priceText,      &s.fullScreenStoreDiamondPack1priceText};
}

// Same order as in ViewFields, which differs from a grouping by line: the holders end with the
// safety net and the price texts begin with unlimited lives.
ViewFields ShopTabFields(StoreManager& s) {
    return {&s.storeUnlimitedLivesHolder, &s.storeFillLivesHolder,   &s.storeDoubleXpHolder,
            &s.storeDoubleCoinsHolder,    &s.storeSafetyNetHolder,   &s.storeUnlimitedLivesPriceText,
            &s.storeDoubleXpPriceText,    &s.storeDoubleCoinsPriceText, &s.storeSafetyNetPriceText,
            &s.storeCoinPack1priceText,   &s.storeCoinPack2priceText, &s.storeCoinPack3priceText,
            &s.storeDiamondPack1priceText};
}

// The products of a store view, one entry under another from y down; the y below the last.
float MakeProducts(host::Host& host, const std::string& view, SceneObject* list, StoreManager& store,
                   Purchases& purchases, const ViewFields& f, float y) {
    // Turns an operation's name into a click action. The action keeps a reference to purchases,
    // which must outlive the buttons; the name is a string literal, so its pointer stays valid.
    const auto buy = [&purchases](const char* operation) { return [&purchases, operation] { purchases.Invoke(operation); }; };
    StoreManager* s = &store;
    // Entries paid for through Purchases name an operation; refilling lives, the ten-minute safety
    // net and the ad call the StoreManager directly. Those three have no price field, so their
    // texts are set by name after the loop, once the objects exist.
    const Entry entries[] = {
        {"UnlimitedLives", "unlimited lives", f.unlimitedLives, f.unlimitedLivesPrice, buy("BuyUnlimitedLives")},
        {"FillLives", "refill lives", f.fillLives, nullptr, [s] { s->FillLivesWithDiamonds(); }},
        {"DoubleXp", "double experience", f.doubleXp, f.doubleXpPrice, buy("BuyDoubleXp")},
        {"DoubleCoins", "double coins", f.doubleCoins, f.doubleCoinsPrice, buy("BuyDoubleCoins")},
        {"SafetyNet", "safety net forever", f.safetyNet, f.safetyNetPrice, buy("BuySafetyNet")},
        {"SafetyNetDiamonds", "safety net, 10 min", nullptr, nullptr, [s] { s->SafetyNetWithDiamonds(); }},
        {"CoinPack1", "500 coins", nullptr, f.coinPack1Price, buy("BuyCoinPack1")},
        {"CoinPack2", "1250 coins", nullptr, f.coinPack2Price, buy("BuyCoinPack2")},
        {"CoinPack3", "5000 coins", nullptr, f.coinPack3Price, buy("BuyCoinPack3")},
        {"DiamondPack1", "50 diamonds", nullptr, f.diamondPack1Price, buy("BuyDiamondPack1")},
        {"DiamondAd", "10 diamonds", nullptr, nullptr, [s] { s->ShowAdForDiamonds(); }},
    };
    for (const Entry& e : entries) {
        MakeEntry(host, view, list, e, y);
        // Entries are 48 high, which leaves a gap of 4. Eleven of them take 572: starting from -95
        // the last one sits at -615 and the function returns -667.
        y -= 52.0f;
    }
    // The prices the diamond and ad entries show never change.
    host::SetText(host.scene.Find(view + "FillLivesPrice"), "10 diamonds");
    host::SetText(host.scene.Find(view + "SafetyNetDiamondsPrice"), "20 diamonds");
    host::SetText(host.scene.Find(view + "DiamondAdPrice"), "watch an ad");
    return y;
}

void BuildFullScreenStore(host::Host& host, StoreManager& store, Purchases& purchases) {
    // These numbers are what the layout handler below works out for a reference height of 1000, so
    // the store already has a valid shape before the first LayoutFitted event.
    SceneObject* screen = MakeUi(host, "FullScreenStore", nullptr, kTop, {0.0f, -380.0f}, {510.0f, 740.0f});
    screen->sortOrder = layer::kFullScreenStore;
    AddAnimator(screen);  // 0 shown, 1 closing
    store.fullScreenStoreScreen = screen;
    // Covers far more than the canvas and takes touches without an action of its own, so a tap
    // beside the panel neither reaches what lies below nor closes the store.
    MakePanel(host, "FullScreenStoreBackdrop", screen, kCenter, {}, {4000.0f, 4000.0f}, palette::kVeil, "veil")
        ->blocksTouches = true;
    SceneObject* panel = MakePanel(host, "FullScreenStorePanel", screen, kCenter, {}, screen->rect->size, palette::kPanel);
    panel->blocksTouches = true;
    // A taller canvas gives the store its extra height, below the products.
    host.events.Subscribe<rally::LayoutFitted>([screen, panel](const rally::LayoutFitted& e) {
        const float r = e.referenceHeight;
        // A height of 1000 gives y = -380 and a size of 740; 1200 gives -480 and 940. The position
        // moves down by half of what the height gains, so the growth goes downwards.
        screen->rect->anchoredPosition = {0.0f, -0.5f * r + 120.0f};
        // The panel took a copy of the screen's size when it was made and does not follow it, so
        // both are set here.
        screen->rect->size = panel->rect->size = {510.0f, r - 260.0f};
    });
    MakeText(host, "FullScreenStoreTitle", panel, kTop, {0.0f, -40.0f}, "SHOP", 40.0f)->text->bold = true;
    MakeProducts(host, "FullScreenStore", panel, store, purchases, FullScreenFields(store), -95.0f);
    StoreManager* s = &store;

    // The gift: free, or for diamonds.
    SceneObject* gift = MakeButton(host, "FullScreenStoreGift", panel, kBottom, {-110.0f, 40.0f}, {200.0f, 50.0f}, "",
                                   palette::kButtonAlt);
    gift->onClick = [s] { s->OpenGiftScreen(true); };
    // These two assignments replace the whole lists, while BuildShopTab appends its own texts. The
    // full-screen store must therefore be built first, or the tab's texts would be dropped.
    store.giftFreeObjects = {MakeText(host, "GiftFreeText", gift, kCenter, {}, "free gift", 26.0f)};
    store.giftDiamondsObjects = {MakeText(host, "GiftDiamondsText", gift, kCenter, {}, "gift: 10 diamonds", 22.0f)};

    SceneObject* ads = MakeText(host, "StoreAdsInfo", panel, kBottom, {0.0f, 85.0f}, "any purchase removes the ads", 18.0f,
                                palette::kTextDim);
    AddAnimator(ads);
    // BuildShopTab hands this same object on to the collection, so it has to be set before that
    // runs.
    store.storeAdsInfoAnimator = ads;
    SceneObject* restore = MakeButton(host, "RestorePurchasesButton", panel, kBottom, {110.0f, 40.0f}, {160.0f, 50.0f},
                                      "restore", palette::kButtonAlt);
    restore->onClick = [&purchases] { purchases.Invoke("RestorePurchases"); };
    SceneObject* close = MakeButton(host, "FullScreenStoreClose", panel, kTop, {200.0f, -40.0f}, {60.0f, 50.0f}, "X",
                                    palette::kButtonAlt);
    close->onClick = [s] { s->CloseFullScreenStore(); };
    // Hidden only after everything is in place; the store opens it when asked to.
    screen->SetActive(false);
}

// The collection's shop tab: the same products in its scrolling list, and the gift below them.
void BuildShopTab(host::Host& host, StoreManager& store, Purchases& purchases, CollectionManager& cm) {
    // Taken from the collection, whose screens must already be built when this runs.
    store.storeView = cm.storeView;
    SceneObject* list = cm.storeListHolder;
    // Without the list there is no tab to fill, and the collection does not get the two references
    // at the end either.
    if (!list) return;
    // Starting from -30, the eleven entries end at y = -602, where the gift goes.
    float y = MakeProducts(host, "Store", list, store, purchases, ShopTabFields(store), -30.0f);
    StoreManager* s = &store;
    SceneObject* gift = MakeButton(host, "StoreGift", list, kTop, {0.0f, y}, {300.0f, 50.0f}, "", palette::kButtonAlt);
    gift->onClick = [s] { s->OpenGiftScreen(true); };
    store.giftFreeObjects.push_back(MakeText(host, "StoreGiftFreeText", gift, kCenter, {}, "free gift", 26.0f));
    store.giftDiamondsObjects.push_back(MakeText(host, "StoreGiftDiamondsText", gift, kCenter, {}, "gift: 10 diamonds", 22.0f));
    // y runs downwards below zero, so its negative is the height used: 602 plus 40 makes the list
    // 642 high, enough to scroll down to the gift.
    if (list->rect) list->rect->size.y = -y + 40.0f;
    // The tab hides the gift's marker and resets the ads line, both the store's.
    cm.menuStoreNewBall = store.menuStoreNewBall;
    // A copy of the pointer as it stands now; setting the store's field later would not reach the
    // collection.
    cm.storeAdsInfoAnimator = store.storeAdsInfoAnimator;
}

void BuildGiftScreen(host::Host& host, StoreManager& store) {
    SceneObject* screen = MakeUi(host, "GiftScreen", nullptr, kCenter, {}, {800.0f, 1000.0f});
    screen->sortOrder = layer::kGift;
    AddAnimator(screen);  // 1 closing, 2 opening, 3 opened, 4 summary, 21 opened from elsewhere
    store.giftScreen = screen;
    StoreManager* s = &store;
    SceneObject* back = MakePanel(host, "GiftScreenBackground", screen, kCenter, {}, {4000.0f, 4000.0f},
                                  palette::kInk.WithAlpha(0.7f), "veil");
    back->blocksTouches = true;
    // The corner button further down has the same action, so both ways of tapping on go through
    // one method of the store.
    back->onClick = [s] { s->GiftScreenBackgroundClick(); };
    // A tap on the panel is a tap on the background: it takes no touch of its own.
    MakePanel(host, "GiftScreenPanel", screen, kCenter, {0.0f, -20.0f}, {540.0f, 800.0f}, palette::kPopUpPanel);

    store.collectedTitleText = MakeText(host, "CollectedTitleText", screen, kTop, {0.0f, -160.0f}, "collected", 40.0f);
    // Each row ties a reward's name and colour to the store's field that will hold its total, and
    // to its place in the row of three.
    const struct {
        const char* name;
        host::Color color;
        SceneObject** text;
        float x;
    } totals[] = {
        {"Xp", palette::kXp, &store.giftCollectedXpAmountText, -140.0f},
        {"Coin", palette::kCoin, &store.giftCollectedCoinAmountText, 0.0f},
        {"Diamond", palette::kDiamond, &store.giftCollectedDiamondText, 140.0f},
    };
    for (const auto& t : totals)
        *t.text = MakeText(host, std::string("GiftCollected") + t.name + "Text", screen, kTop, {t.x, -220.0f}, "0", 34.0f,
                           t.color);

    SceneObject* bubbles = MakeUi(host, "GiftBubbles", screen, kCenter, {}, {400.0f, 400.0f});
    store.giftBubbles = bubbles;
    SceneObject* bubble = MakePanel(host, "RewardBubble", bubbles, kCenter, {}, {110.0f, 110.0f}, palette::kPanelLight, "circle");
    bubble->blocksTouches = true;
    AddAnimator(bubble);  // 1 once collected
    // The store keeps one bubble with its symbol, amount and animator as the template. The bubble
    // itself is switched off below, so it does not show among the rewards.
    store.bubbleTemplate.symbolImage = MakePanel(host, "RewardBubbleSymbol", bubble, kCenter, {0.0f, 14.0f}, {50.0f, 50.0f},
                                                 palette::kCoin, "icon-Coins");
    store.bubbleTemplate.amountText = MakeText(host, "RewardBubbleAmount", bubble, kCenter, {0.0f, -30.0f}, "0", 26.0f);
    store.bubbleTemplate.bubbleAnimator = bubble;
    bubble->SetActive(false);
    // Places for three, four and five bubbles, measured from the middle of the 400 by 400 holder.
    // A bubble is 110 wide, so one at x = 130 reaches 185 and stays inside. The closest pair, a
    // corner and the middle one of five, is about 164 apart, so they do not touch.
    store.bubblePositions3 = {{-120.0f, 40.0f}, {120.0f, 40.0f}, {0.0f, -110.0f}};
    store.bubblePositions4 = {{-120.0f, 90.0f}, {120.0f, 90.0f}, {-120.0f, -90.0f}, {120.0f, -90.0f}};
    store.bubblePositions5 = {{-130.0f, 100.0f}, {130.0f, 100.0f}, {0.0f, 0.0f}, {-130.0f, -100.0f}, {130.0f, -100.0f}};

    SceneObject* triple = MakeButton(host, "TripleRewardButton", screen, kBottom, {0.0f, 200.0f}, {300.0f, 70.0f},
                                     "triple for an ad", palette::kButton);
    triple->onClick = [s] { s->TripleGiftReward(); };
    store.tripleRewardButton = triple;
    SceneObject* corner = MakeButton(host, "GiftScreenCorner", screen, kBottom, {0.0f, 110.0f}, {200.0f, 60.0f}, "",
                                     palette::kButtonAlt);
    corner->onClick = [s] { s->GiftScreenBackgroundClick(); };
    store.giftScreenCornerText = MakeText(host, "GiftScreenCornerText", corner, kCenter, {}, "close", 26.0f);
    screen->SetActive(false);
}

void WireEndScreen(host::Host& host, StoreManager& store, rally::Views& views) {
    StoreManager* s = &store;
    // The end screen's objects are looked up by name, so they must have been made before this,
    // under exactly these names.
    store.endScreenContinueButtonHolder = host.scene.Find("EndScreenContinueButtonHolder");
    store.endScreenPlugButtonHolder = host.scene.Find("EndScreenPlugButtonHolder");
    if (SceneObject* button = host.scene.Find("ContinueButton")) button->onClick = [s] { s->ShowAdForContinueGame(); };
    if (views.endScreenView.endScreenSpecialOfferHolder) {
        views.endScreenView.endScreenSpecialOfferHolder->blocksTouches = true;
        views.endScreenView.endScreenSpecialOfferHolder->onClick = [s] { s->ShowAdForCoins(); };
    }
    // The corner button goes beside the crown, on the crown's parent; without a crown it goes on
    // the end screen itself. If that gives nothing, no button is made and the store's corner text
    // stays unset.
    SceneObject* panel = views.endScreenView.endScreenCrown ? views.endScreenView.endScreenCrown->Parent() : views.endScreenView.endScreen;
    if (!panel) return;
    // The corner calls the free gift when it is ready, else the shop.
    SceneObject* corner = MakeButton(host, "EndScreenCornerStore", panel, kTop, {170.0f, -50.0f}, {120.0f, 46.0f}, "",
                                     palette::kButtonAlt);
    corner->onClick = [s] {
        // Decided at the tap, not when the scene is built: a timer at zero or below opens the
        // gift, and one with 12 left opens the shop.
        if (rally::state.freeGiftTimer <= 0.0f) s->OpenGiftScreen(true);
        else s->OpenFullScreenStore();
    };
    store.endScreenCornerStoreText = MakeText(host, "EndScreenCornerStoreText", corner, kCenter, {}, "shop", 24.0f);
    AddAnimator(store.endScreenCornerStoreText);
}

void BuildMenuStore(host::Host& host, StoreManager& store, rally::Views& views) {
    StoreManager* s = &store;
    if (views.menuView.menuScreen) {
        SceneObject* shop = MakeButton(host, "MenuStoreButton", views.menuView.menuScreen, kBottom, {-205.0f, 235.0f},
                                       {120.0f, 70.0f}, "shop", palette::kButtonAlt);
        // The state is read at each tap, so the button does nothing while a game is on.
        shop->onClick = [s] { if (!rally::state.gameOn) s->OpenFullScreenStore(); };
        // BuildShopTab passes this marker to the collection, so the menu's store has to be built
        // before the tab.
        store.menuStoreNewBall = MakePanel(host, "MenuStoreNewBall", shop, kTop, {50.0f, -6.0f}, {22.0f, 22.0f},
                                           palette::kLife, "circle");
        store.menuStoreNewBall->SetActive(false);
    }
    // The normal lives text and the infinity sign share a parent, so the store can show one in
    // place of the other. The sign starts hidden, and is not made if the text is missing or has no
    // parent.
    store.topBarLivesNoUnlimited = views.menuView.menuLivesText;
    if (views.menuView.menuLivesText && views.menuView.menuLivesText->Parent()) {
        store.topBarUnlimitedLives = MakeText(host, "TopBarUnlimitedLives", views.menuView.menuLivesText->Parent(), kLeft,
                                              {84.0f, 12.0f}, "\u221e", 34.0f);
        store.topBarUnlimitedLives->SetActive(false);
    }
}

// Under the purchase screen's buy button's row: the coin pack that would cover the price.
void BuildPurchaseScreenRecommendation(host::Host& host, StoreManager& store) {
    SceneObject* panel = host.scene.Find("PurchaseScreenPanel");
    // Without the purchase screen the recommendation's fields are left as they were.
    if (!panel) return;
    SceneObject* button = MakeButton(host, "PurchaseScreenRecommendation", panel, kBottom, {0.0f, 152.0f},
                                     {170.0f, 44.0f}, "", palette::kButtonAlt);
    StoreManager* s = &store;
    button->onClick = [s] { s->PurchaseFromPurchaseScreenRecommendation(); };
    store.purchaseScreenRecommendation = button;
    store.purchaseScreenRecommendationAmount =
        MakeText(host, "PurchaseScreenRecommendationAmount", button, kCenter, {-13.7f, -3.6f}, "+500", 24.0f);
    MakePanel(host, "PurchaseScreenRecommendationCoin", button, kRight, {-28.0f, 0.0f}, {24.0f, 24.0f}, palette::kCoin,
              "icon-Coins");
    // Hidden until there is a pack to recommend.
    button->SetActive(false);
}

}  // namespace

void BuildStore(host::Host& host, const Controllers& c) {
    StoreManager& store = c.store;
    // An object without a parent, made before the screens and kept by the store.
    store.purchasesObject = host.scene.Create("Purchases", nullptr, host::Space::Ui);
    // The order matters. The menu's marker and the full-screen store's ads line must exist before
    // BuildShopTab copies them to the collection, and the gift lists must be assigned before the
    // tab appends to them.
    BuildMenuStore(host, store, c.views);
    WireEndScreen(host, store, c.views);
    BuildFullScreenStore(host, store, c.purchases);
    BuildShopTab(host, store, c.purchases, c.collection);
    BuildGiftScreen(host, store);
    BuildPurchaseScreenRecommendation(host, store);

    // Over everything while the continue ad decides the run.
    SceneObject* preventer = MakePanel(host, "ClickPreventer", nullptr, kCenter, {}, {4000.0f, 4000.0f},
                                       palette::kInk.WithAlpha(0.2f), "veil");
    // Above the screens in the layer list, whose highest is 38, but below the service card at 300,
    // so the card of an ad can still be tapped while this is up.
    preventer->sortOrder = 90;
    preventer->blocksTouches = true;
    // An action that does nothing: the tap ends here.
    preventer->onClick = [] {};
    store.clickPreventer = preventer;
    preventer->SetActive(false);
}

}  // namespace scene
