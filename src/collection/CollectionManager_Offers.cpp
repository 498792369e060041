// The offer screen: three offers for the coins, diamonds or lives the player lacks, and the
// end screen's one offer; with the menu glue the same controller owns (the play button under
// pop-ups, the end screen's shop corner, the way back to the collection tab, the top bar).
#include <algorithm>
#include <array>

#include "collection/CollectionManager.h"
#include "collection/SceneParts.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

using namespace collectionparts;
using host::SceneObject;

namespace {

// The purchase controller's operation behind each offer bought with money.
const char* PurchaseOperation(const std::string& offer) {
    // The left column must match, letter for letter, the offer ids that OpenPlugScreen puts into
    // the slots; a new pack needs a row here as well as a place in a slot.
    static const std::pair<const char*, const char*> table[] = {
        {"CoinPack1", "BuyCoinPack1"},       {"CoinPack2", "BuyCoinPack2"},
        {"CoinPack3", "BuyCoinPack3"},       {"DiamondPack1", "BuyDiamondPack1"},
        {"DoubleXp", "BuyDoubleXp"},         {"UnlimitedLives", "BuyUnlimitedLives"},
    };
    for (const auto& [id, op] : table)
        if (offer == id) return op;
    // Null means the offer costs no money: BuyFromPlugScreen then tries "Diamonds" and
    // "FillLives", which are settled by an ad, by diamonds or by the level-up rewards.
    return nullptr;
}

// A closing screen stays shown for half a second with its state at 1, so being shown is not
// enough: only state 0 counts as open.
bool IsUpAndSettled(const SceneObject* screen) { return Shown(screen) && StateOf(screen) == 0; }

}  // namespace

// A queued level-up card of coins also refills the lives (its card's own doing).
bool CollectionManager::LevelRewardRefillsLives() const {
    return std::any_of(unlockStrings.begin(), unlockStrings.end(),
                       [](const std::string& u) { return u.find("Currency") != std::string::npos; });
}

bool CollectionManager::PlugScreenIsOpen() const { return IsUpAndSettled(plugScreen); }

// Picks three offers by the missing item, writes them into the slots and has FillPlugSlot draw
// each one. The choice is kept in the slots, and BuyFromPlugScreen later reads it back by slot
// number. While a game is on, nothing opens and only the play button is brought up to date.
void CollectionManager::OpenPlugScreen(const std::string& source, const std::string& missingItem) {
    (void)source;  // the caller's tag: the screen is the same from everywhere
    if (rally::state.gameOn) {
        UpdatePlayButtonVisibility();
        return;
    }
    offerHooks.doubleCheckIapPrices();
    // Start from the plain layout, with the remove-ads strip up and the life strip down; lifeInfo
    // swaps the two for the lives branches below.
    Show(plugScreenLifeInfo, false);
    Show(plugScreenRemoveAdsInfo, true);
    Show(plugScreen, true);
    SetState(plugScreen, 0);

    const host::PrefStore& prefs = host_.prefs;
    const bool unlimitedLives = prefs.GetInt(DataManager::hasPurchasedUnlimitedLivesPref) == 1;
    const auto choose = [this](const char* a, const char* b, const char* c) {
        plugScreenSlots[0].offer = a;
        plugScreenSlots[1].offer = b;
        plugScreenSlots[2].offer = c;
    };
    // Cleared on every opening and set again only by lifeInfo, so that Update closes the screen by
    // itself only when it was opened for lives that were not yet full.
    plugScreenOpenedShortOfLives = false;
    const auto lifeInfo = [this] {
        Show(plugScreenLifeInfo, true);
        Show(plugScreenRemoveAdsInfo, false);
        plugScreenOpenedShortOfLives = rally::state.lives < rally::state.maxLives;
    };
    if (missingItem == "Currency" || missingItem.find("CoinPack") != std::string::npos) {
        choose("CoinPack1", "CoinPack2", "CoinPack3");
    } else if (missingItem == "Lives" || missingItem == "FillLives") {
        // Slot 3 offers diamonds for watching an ad while diaAdsWatches is 0 or 1; from 2 on it
        // offers the paid pack.
        choose("FillLives", "UnlimitedLives", prefs.GetInt(DataManager::diaAdsWatches) > 1 ? "DiamondPack1" : "Diamonds");
        lifeInfo();
    } else if (missingItem == "UnlimitedLives") {
        choose("UnlimitedLives", "FillLives", "Diamonds");
        lifeInfo();
    } else if (missingItem == "DoubleXp") {
        // UnlimitedLives is bought once, so an owner gets a coin pack in that slot instead.
        choose("DoubleXp", unlimitedLives ? "CoinPack1" : "UnlimitedLives", "Diamonds");
    } else if (missingItem == "Diamonds") {
        choose("Diamonds", "DiamondPack1", unlimitedLives ? "CoinPack2" : "UnlimitedLives");
    }
    // Any other item keeps the previous opening's offers.

    // A pending level-up reward refills the lives anyway: slot 1 offers them free.
    OfferSlotView& first = plugScreenSlots[0];
    const bool freeLives = first.offer == "FillLives" && LevelRewardRefillsLives();
    // FillPlugSlot can show this mark but never hides it, so one left from an earlier opening is
    // taken down here.
    Show(first.free, false);
    // Only slot 1 can be free: in the UnlimitedLives branch FillLives sits in slot 2 and keeps its
    // diamond price.
    for (size_t k = 0; k < plugScreenSlots.size(); ++k) FillPlugSlot(plugScreenSlots[k], k == 0 && freeLives);
    if (freeLives) {
        // Has to follow the loop, because FillPlugSlot writes the ordinary description and puts
        // its state back to 0.
        SetText(first.descText, "FREE IN LEVEL UP REWARDS!");
        SetState(first.descText, 1);
    }
    // Comes after the branches so that it has the last word: with AdsOn at 0 the strip stays down
    // whichever item was missing.
    if (prefs.GetInt("AdsOn") == 0) Show(plugScreenRemoveAdsInfo, false);
    UpdatePlayButtonVisibility();
}

// Both price blocks are hidden and the price is blanked first, since the slot still carries its
// last offer. FillLives then shows either the free mark or the diamond price, any other offer
// shows the money block, and an empty offer shows neither.
void CollectionManager::FillPlugSlot(const OfferSlotView& s, bool freeLives) {
    const std::string& offer = s.offer;
    Show(s.iapDetails, false);
    Show(s.diamondDetails, false);
    SetText(s.iapPriceText, "");
    SetState(s.descText, 0);
    if (offer == "FillLives") {
        if (freeLives) Show(s.free, true);
        else Show(s.diamondDetails, true);
    } else if (!offer.empty()) {
        Show(s.iapDetails, true);
        // The ad offer borrows the money block: "AD" stands where the price would be, and "watch"
        // replaces "purchase".
        const bool video = offer == "Diamonds";
        SetText(s.iapPriceText, video ? "AD" : offerHooks.priceOf(offer));
        SetText(s.iapAdditionalText, video ? "watch" : "purchase");
    }
    if (DataManager* data = DataManager::instance) SetSprite(s.itemImage, data->GetSymbolWithIdentifier(offer));
    SetText(s.nameText, DataManager::GetNameWithIdentifier(offer));
    SetText(s.descText, DataManager::GetDescWithIdentifier(offer));
    // Done once the new sprite is in place, so that the fit to the 80 by 63 box is made for this
    // picture and not for the slot's previous one.
    DataManager::FixImageSize(s.itemImage, 80, 63, false);
}

// The slot counts from 0, although the slots are registered from 1. A number out of range or a
// slot without an offer does nothing.
void CollectionManager::BuyFromPlugScreen(int slot) {
    if (slot < 0 || slot >= static_cast<int>(plugScreenSlots.size())) return;
    // A copy, so the id stays the same even if one of the calls below leads to the slots being
    // filled again.
    const std::string offer = plugScreenSlots[static_cast<size_t>(slot)].offer;
    if (offer.empty()) return;
    if (const char* operation = PurchaseOperation(offer)) {
        offerHooks.sendToPurchases(operation);
    } else if (offer == "Diamonds") {
        offerHooks.showAdForDiamonds();
    } else if (offer == "FillLives") {
        // Asked again at the tap instead of remembered from the opening, so the action follows the
        // rewards queued now. If they refill the lives, the player goes to the unlocks screen and
        // no diamonds are spent.
        if (LevelRewardRefillsLives()) {
            OpenUnlocksScreen();
            ClosePlugScreen();
        } else {
            offerHooks.fillLivesWithDiamonds();
        }
    }
}

// State 1 is set before the play button is updated, so the screen already counts as leaving. The
// end screen's offer and the purchase button are refreshed too, since a purchase made here can
// change what is owned or affordable. Hiding the object waits for the sequence.
void CollectionManager::ClosePlugScreen() {
    SetState(plugScreen, 1);
    UpdatePlayButtonVisibility();
    UpdateEndscreenPlugButton();
    UpdatePurchaseScreennButton();
    host_.sequencer.Start("ClosePlugScreenOrder", ClosePlugScreenOrder());
}

host::Sequence CollectionManager::ClosePlugScreenOrder() {
    co_await host::WaitSeconds{0.5f};
    Show(plugScreen, false);
}

// Draws one offer at random from those still useful to the player. Diamonds and CoinPack1 are
// always candidates, so the list is never empty and the draw always has something to pick.
void CollectionManager::UpdateEndscreenPlugButton() {
    const host::PrefStore& prefs = host_.prefs;
    std::vector<std::string> candidates;
    if (prefs.GetInt(DataManager::hasPurchasedDoubleXp) != 1) candidates.push_back("DoubleXp");
    if (prefs.GetInt(DataManager::hasPurchasedUnlimitedLivesPref) != 1) {
        candidates.push_back("UnlimitedLives");
        // FillLives needs at least five lives missing: with a maximum of 10 it joins at 5 lives
        // and is left out at 6.
        if (rally::state.lives < rally::state.maxLives - 4) candidates.push_back("FillLives");
    }
    candidates.push_back("Diamonds");
    candidates.push_back("CoinPack1");
    currentSelectedPlugScreenString = candidates.at(static_cast<size_t>(host_.random.Below(static_cast<int>(candidates.size()))));
    if (DataManager* data = DataManager::instance)
        SetSprite(endScreenPlugImage, data->GetSymbolWithIdentifier(currentSelectedPlugScreenString));
    DataManager::FixImageSize(endScreenPlugImage, 85, 62, false);
    SetText(endScreenPlugText, DataManager::GetNameWithIdentifier(currentSelectedPlugScreenString));
}

// The string drawn by UpdateEndscreenPlugButton serves as the missing item, so the screen opens
// with the advertised offer in one of its slots.
void CollectionManager::ClickPlugButton() { OpenPlugScreen("GameOver", currentSelectedPlugScreenString); }

void CollectionManager::ClickTopBarDiamonds() {
    if (!rally::state.gameOn) OpenPlugScreen("Menu", "Diamonds");
}

void CollectionManager::ClickTopBarCoins() {
    if (!rally::state.gameOn) OpenPlugScreen("Menu", "Currency");
}

void CollectionManager::ClickTopBarLives() {
    // An owner of unlimited lives can never lack any, so the tap opens nothing.
    if (rally::state.gameOn || host_.prefs.GetInt(DataManager::hasPurchasedUnlimitedLivesPref) == 1) return;
    OpenPlugScreen("Menu", "Lives");
}

void CollectionManager::UpdatePlayButtonVisibility() {
    // The screens that cover it are marked in the launch's list of screens; one on its way out
    // gives the button back at once.
    const host::ScreenStack::Covers covers = host_.screens.Covered();
    SetState(playButtonAnimator, covers.playButton ? 1 : 0);
    for (SceneObject* button : topBarButtons) button->SetActive(!covers.topBar);
}

void CollectionManager::HandleEndscreenGiftStuff() {
    const GameManager* gm = GameManager::instance;
    if (!gm || !Shown(gm->endScreenView.endScreen)) return;
    // A store on its way out, at state 1, no longer counts as up, so the gift can call again
    // before the store has vanished.
    const bool storeUp = Shown(fullScreenStoreScreen) && StateOf(fullScreenStoreScreen) != 1;
    const bool giftCalls = rally::state.freeGiftTimer <= 0.0f && !storeUp;
    SetText(endScreenCornerStoreText, giftCalls ? "free gift" : "shop");
    SetState(endScreenCornerStoreText, giftCalls ? 1 : 0);
}

void CollectionManager::ReturnToMenu() {
    // The order must be that of kTabs, because the position found here is passed to OpenTab as the
    // tab number.
    const SceneObject* views[] = {characterView, racketsView, ballsView, mapsView, storeView};
    for (int tab = 0; tab < 5; ++tab) {
        if (!Shown(views[tab])) continue;
        // Opening the visible tab again redraws its list, highlight and badges; with no view
        // showing, nothing happens.
        OpenTab(tab);
        return;
    }
}

void CollectionManager::RegisterOffers(host::Registrar& r) {
    TR_FIELDS(r, plugScreen, plugScreenContentPop, plugScreenLifeInfo, plugScreenRemoveAdsInfo, plugScreenTimerText);
    for (size_t k = 0; k < plugScreenSlots.size(); ++k) plugScreenSlots[k].Register(r, static_cast<int>(k) + 1);
    TR_FIELDS(r, endScreenPlugImage, endScreenPlugText, currentSelectedPlugScreenString, purchasesObject);
    TR_FIELDS(r, playButtonAnimator, endScreenCornerStoreText, giftScreen, challengeScreen, fullScreenStoreScreen);
    TR_FIELDS(r, menuStoreNewBall, storeAdsInfoAnimator);
    TR_METHOD(r, OpenPlugScreen);
    TR_METHOD(r, BuyFromPlugScreen);
    TR_METHOD(r, ClosePlugScreen);
    TR_METHOD(r, UpdateEndscreenPlugButton);
    TR_METHOD(r, ClickPlugButton);
    TR_METHOD(r, ClickTopBarDiamonds);
    TR_METHOD(r, ClickTopBarLives);
    TR_METHOD(r, ClickTopBarCoins);
    TR_METHOD(r, UpdatePlayButtonVisibility);
    TR_METHOD(r, HandleEndscreenGiftStuff);
    TR_METHOD(r, ReturnToMenu);
}
