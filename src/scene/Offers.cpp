// The offer screen with its three slots, the end screen's offer button, the top bar's counters
// as buttons, and the pop-ups of the store the collection's menu glue watches.
#include <string>

#include "shop/Purchases.h"
#include "shop/StoreManager.h"
#include "collection/CollectionManager.h"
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

// The rectangle starts at the picture's natural size, and the same size is recorded on the image
// with its middle as pivot: 80 by 63 gives a pivot of 40 by 31.5. Code that changes the picture
// later must keep size and pivot in step.
SceneObject* MakeOfferPicture(host::Host& host, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 natural) {
    SceneObject* o = MakePanel(host, name, parent, kLeft, pos, natural, palette::kText, "picture");
    o->image->naturalSize = natural;
    o->image->naturalPivot = natural * 0.5f;
    return o;
}

void BuildSlot(host::Host& host, CollectionManager& cm, SceneObject* panel, int slot, OfferSlotView& view) {
    // Object names count slots from one while the code counts from zero: slot 0 is named
    // PlugScreenSlot1, yet its button calls BuyFromPlugScreen(0).
    const std::string p = "PlugScreenSlot" + std::to_string(slot + 1);
    // Rows are 130 apart and 115 high, which leaves 15 between them: the slots sit at -170, -300
    // and -430.
    SceneObject* row = MakePanel(host, p, panel, kTop, {0.0f, -170.0f - 130.0f * static_cast<float>(slot)},
                                 {440.0f, 115.0f}, palette::kPanelLight);
    view.itemImage = MakeOfferPicture(host, p + "ItemImage", row, {60.0f, 0.0f}, {80.0f, 63.0f});
    view.nameText = MakeText(host, p + "NameText", row, kLeft, {190.0f, 24.0f}, "", 21.0f);
    view.nameText->text->bold = true;
    view.descText = MakeText(host, p + "DescText", row, kLeft, {190.0f, -14.0f}, "", 16.0f, palette::kTextDim);
    AddAnimator(view.descText);  // 1 calls attention to a free offer

    SceneObject* buy = MakeButton(host, p + "Buy", row, kRight, {-75.0f, 0.0f}, {130.0f, 80.0f}, "", palette::kButton);
    // The slot number is captured by value, so each button keeps its own. The handler is set
    // directly and not through BindClick, so no click sound is added here.
    buy->onClick = [&cm, slot] { cm.BuyFromPlugScreen(slot); };
    SceneObject* iap = MakeUi(host, p + "IapDetails", buy, kCenter, {}, {130.0f, 80.0f});
    view.iapDetails = iap;
    view.iapPriceText = MakeText(host, p + "IapPriceText", iap, kCenter, {0.0f, 12.0f}, "", 26.0f);
    view.iapPriceText->text->bold = true;
    view.iapAdditionalText = MakeText(host, p + "IapAdditionalText", iap, kCenter, {0.0f, -20.0f}, "purchase", 17.0f);
    // The diamond price lies on the same spot of the same button as the money price. The two are
    // alternatives, and whoever fills a slot shows one and hides the other.
    SceneObject* diamonds = MakeUi(host, p + "DiamondDetails", buy, kCenter, {}, {130.0f, 80.0f});
    view.diamondDetails = diamonds;
    MakePanel(host, p + "DiamondIcon", diamonds, kCenter, {-24.0f, 0.0f}, {30.0f, 30.0f}, palette::kDiamond,
              "icon-Diamonds");
    // This text is written once from the constant and is not kept in the view, so it cannot change
    // with the offer. The diamond face therefore suits only an offer that costs the price of
    // filling the lives.
    MakeText(host, p + "DiamondPrice", diamonds, kCenter, {16.0f, 0.0f},
             std::to_string(StoreManager::kFillLivesDiamondPrice), 28.0f);
    // Only the first slot can show a free offer. In the other slots this function leaves the
    // view's free field alone, so code that walks the slots must check it before use.
    if (slot == 0) {
        view.free = MakeText(host, p + "Free", buy, kCenter, {}, "free", 28.0f, palette::kCoin);
        view.free->SetActive(false);
    }
    // Each price face starts hidden, so a slot shows a bare button until an offer is put into it.
    iap->SetActive(false);
    diamonds->SetActive(false);
}

void BuildPlugScreen(host::Host& host, CollectionManager& cm) {
    SceneObject* screen = MakeUi(host, "PlugScreen", nullptr, kCenter, {}, {800.0f, 1000.0f});
    screen->sortOrder = layer::kOffers;  // over the store and the purchase screen that send here
    AddAnimator(screen);  // 0 shown, 1 closing
    cm.plugScreen = screen;
    MakePanel(host, "PlugScreenBackdrop", screen, kCenter, {}, {4000.0f, 4000.0f}, palette::kVeil, "veil")
        ->blocksTouches = true;
    SceneObject* panel = MakePanel(host, "PlugScreenPanel", screen, kCenter, {0.0f, -10.0f}, {480.0f, 640.0f},
                                   palette::kPopUpPanel);
    panel->blocksTouches = true;
    AddAnimator(panel);
    cm.plugScreenContentPop = panel;
    MakeText(host, "PlugScreenTitle", panel, kTop, {0.0f, -48.0f}, "SPECIAL OFFERS", 36.0f)->text->bold = true;
    // The life clock ticks on the lives' strip while the offers are up.
    cm.plugScreenLifeInfo = MakeUi(host, "PlugScreenLifeInfo", panel, kTop, {0.0f, -95.0f}, {440.0f, 30.0f});
    cm.plugScreenLifeInfoText = MakeText(host, "PlugScreenLifeInfoText", cm.plugScreenLifeInfo, kCenter, {-30.0f, 0.0f},
                                         "next life in", 19.0f, palette::kTextDim);
    cm.plugScreenTimerText = MakeText(host, "PlugScreenTimerText", cm.plugScreenLifeInfo, kCenter, {60.0f, 0.0f},
                                      "FULL", 19.0f, palette::kLife);

    // This line takes the same place as the life strip, 95 below the panel's top. The two would
    // overlap, so only one of them should be active at a time.
    cm.plugScreenRemoveAdsInfo = MakeText(host, "PlugScreenRemoveAdsInfo", panel, kTop, {0.0f, -95.0f},
                                          "any purchase removes the ads", 19.0f, palette::kTextDim);

    // Each view is passed by reference and filled in place, so the container must not move its
    // elements afterwards if others hold references to them. A fourth slot would land at -560, on
    // top of the close button.
    for (size_t k = 0; k < cm.plugScreenSlots.size(); ++k)
        BuildSlot(host, cm, panel, static_cast<int>(k), cm.plugScreenSlots[k]);

    SceneObject* close = MakeButton(host, "PlugScreenClose", panel, kBottom, {0.0f, 50.0f}, {200.0f, 60.0f}, "close",
                                    palette::kButtonAlt);
    // The open check comes first, so a click that arrives when the screen does not count as open
    // closes nothing a second time.
    close->onClick = [&cm] { if (cm.PlugScreenIsOpen()) cm.ClosePlugScreen(); };
    screen->SetActive(false);
}

void BuildEndScreenOffer(host::Host& host, CollectionManager& cm) {
    // The holder is found by name, so the end screen must already be built and the name must
    // match. Without it the function leaves quietly, and the plug image and text fields stay
    // unset.
    SceneObject* holder = host.scene.Find("EndScreenPlugButtonHolder");
    if (!holder) return;
    SceneObject* button = MakeButton(host, "EndScreenPlugButton", holder, kCenter, {}, holder->rect->size, "",
                                     palette::kButtonAlt);
    // The end screen's offer does not open while a run is on; the state is read at each click.
    button->onClick = [&cm] { if (!rally::state.gameOn) cm.ClickPlugButton(); };
    cm.endScreenPlugImage = MakeOfferPicture(host, "EndScreenPlugImage", button, {55.0f, 0.0f}, {85.0f, 62.0f});
    cm.endScreenPlugText = MakeText(host, "EndScreenPlugText", button, kCenter, {40.0f, 0.0f}, "", 26.0f);
}

// The counters of the top bar open the offers for what they count. Their hit areas hang under
// the menu and the end screen, so a run's touches near the top are never taken for them.
void WireTopBar(host::Host& host, CollectionManager& cm, rally::Views& views) {
    const struct {
        const char* name;
        float x;
        float width;
        void (CollectionManager::*click)();
    } counters[] = {
        {"Lives", -220.0f, 120.0f, &CollectionManager::ClickTopBarLives},
        {"Coins", 130.0f, 100.0f, &CollectionManager::ClickTopBarCoins},
        {"Diamonds", 230.0f, 90.0f, &CollectionManager::ClickTopBarDiamonds},
    };
    // Each screen gets its own three areas, and a screen that is null is passed over. With both
    // present, topBarButtons holds six entries, the menu's first and then the end screen's.
    for (SceneObject* screen : {views.menuView.menuScreen, views.endScreenView.endScreen}) {
        if (!screen) continue;
        for (const auto& c : counters) {
            SceneObject* area = MakeUi(host, screen->name + "TopBar" + c.name + "Button", screen, kTop,
                                       {c.x, -50.0f}, {c.width, 80.0f});
            area->blocksTouches = true;
            cm.topBarButtons.push_back(area);
            // The member pointer is copied into the closure because c refers to the local table,
            // which is gone once this function returns.
            area->onClick = [&cm, click = c.click] { (cm.*click)(); };
            // The bar keeps to the canvas's top edge; these screens are a fixed 1000 high.
            host.events.Subscribe<rally::LayoutFitted>([area, x = c.x](const rally::LayoutFitted& e) {
                // The areas are placed from the top of a screen 1000 high, which is 500 above the
                // centre, while the canvas's top is half its height above it. Half the height
                // minus 500, minus the 50 down to the counters, gives the offset. A height of 1000
                // gives -50, the starting value, and 1200 gives 50. The subscription keeps the
                // bare pointer, so the area must outlive it.
                area->rect->anchoredPosition = {x, 0.5f * e.referenceHeight - 550.0f};
            });
        }
    }
}

}  // namespace

void BuildOffers(host::Host& host, const Controllers& c) {
    CollectionManager& cm = c.collection;
    BuildPlugScreen(host, cm);
    BuildEndScreenOffer(host, cm);
    WireTopBar(host, cm, c.views);
    // These are copies of pointers as they stand now. The additional screen and the store's
    // pop-ups must have been built before this call, or the receivers keep whatever was there
    // before, and a screen rebuilt later has to be handed over again.
    c.purchases.plugScreen = cm.plugScreen;
    c.purchases.additionalScreenHolder = c.views.popUpsView.additionalScreenHolder;
    cm.purchasesObject = c.store.purchasesObject;
    // The search gives null when no object of this name exists yet, so the menu's play button has
    // to be built first.
    cm.playButtonAnimator = host.scene.Find("PlayButton");
    // The store's pop-ups and its end-screen corner, which the menu glue reads and writes.
    cm.giftScreen = c.store.giftScreen;
    cm.fullScreenStoreScreen = c.store.fullScreenStoreScreen;
    cm.endScreenCornerStoreText = c.store.endScreenCornerStoreText;
}

}  // namespace scene
