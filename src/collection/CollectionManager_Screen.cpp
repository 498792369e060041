// The collection screen: tabs, one list per category, badges and the menu figure's bars.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "collection/CollectionManager.h"
#include "collection/SceneParts.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "progress/PopUpScreen.h"
#include "rally/GameManager.h"

using namespace collectionparts;
using host::SceneObject;

namespace {

// Each frame closes about a seventh of the gap, so values approach their target quickly and then
// ever more slowly: a gap of 10 becomes about 8.59 after one frame and 7.38 after two.
constexpr float kEase = 0.14112f;  // of the remaining way, every frame

// The view is a pointer to a member, not to an object, so the table can be a compile-time constant
// and OpenTab applies it to its own manager.
struct Tab {
    SceneObject* CollectionManager::*view;
    const char* title;
    const char* category;  // empty for the shop
    bool entryAnimation;
};
// The position in this table is the tab number. ReturnToMenu's list of views and the order of the
// bottom buttons have to agree with it.
constexpr Tab kTabs[] = {
    {&CollectionManager::characterView, "CHARACTERS", "Character", true},
    {&CollectionManager::racketsView, "RACKETS", "Racket", true},
    {&CollectionManager::ballsView, "BALLS", "Ball", false},
    {&CollectionManager::mapsView, "MAPS", "Map", false},
    {&CollectionManager::storeView, "SHOP", "", false},
};

int PictureBox(const std::string& category) { return category == "Character" ? 50 : 75; }

// Text that is no number, or a number outside the range of int, becomes 0; for
// FixTextAndCurrencyVisuals that is below the shortening limit, so such text is left as it stands.
int ParseIntOr0(const std::string& text) {
    long long v = 0;
    return host::ParseInt(text, v) && v >= INT32_MIN && v <= INT32_MAX ? static_cast<int>(v) : 0;
}

}  // namespace

// Collects an element's parts by their names in the scene. Nothing is kept between calls: each
// redraw or tap searches again, so a part renamed in the scene must be renamed in partname too.
ElementScript ElementScript::Of(SceneObject* element) {
    namespace n = partname;
    ElementScript e;
    e.element = element;
    e.baseImage = FindBelow(element, n::kBaseImage);
    e.itemImage = FindBelow(element, n::kItemImage);
    e.titleText = FindBelow(element, n::kTitleText);
    e.descText = FindBelow(element, n::kDescText);
    e.stat1barImage = FindBelow(element, n::kStatBars[0]);
    e.stat2barImage = FindBelow(element, n::kStatBars[1]);
    e.stat3barImage = FindBelow(element, n::kStatBars[2]);
    e.priceText = FindBelow(element, n::kPriceText);
    e.purchaseButton = FindBelow(element, n::kPurchaseButton);
    e.purchaseButtonCoin = FindBelow(element, n::kPurchaseButtonCoin);
    e.purchaseButtonDiamond = FindBelow(element, n::kPurchaseButtonDiamond);
    e.statsHolder = FindBelow(element, n::kStatsHolder);
    e.revealedHolder = FindBelow(element, n::kRevealedHolder);
    e.hiddenHolder = FindBelow(element, n::kHiddenHolder);
    e.revealReqText = FindBelow(element, n::kRevealReqText);
    e.revealText = FindBelow(element, n::kRevealText);
    e.newObject = FindBelow(element, n::kNewObject);
    e.challengeLink = FindBelow(element, n::kChallengeLink);
    return e;
}

// Tells the category by comparing the holder itself with the known lists, not by its name. Taps
// use it to learn what was tapped, and ChangeNewBallAmounts to learn which count to change.
std::string CollectionManager::CategoryOfHolder(const SceneObject* holder) const {
    if (!holder) return "Unknown";
    for (const char* category : {"Character", "Racket", "Ball", "Map"})
        if (holder == ListHolder(category)) return category;
    if (holder == storeListHolder) return "StoreItem";
    return "Unknown";
}

// The clip is passed as a pointer to a member so that it is read only once the audio manager is
// known to exist; callers need no check of their own.
void CollectionManager::PlayClip(std::string AudioManager::*clip, float volume) {
    if (AudioManager* audio = AudioManager::instance) audio->PlayRequestedClip(audio->*clip, volume);
}

// The sign of the value is kept in the scale, so a caller that wants a plain length passes the
// absolute value. Without the colour flag the bar's present colour stays, and a maximum of 0 gives
// length 0.
void CollectionManager::SetBar(SceneObject* bar, float value, float max, bool colour) {
    if (!bar) return;
    if (colour) bar->color = value >= 0.0f ? positiveStatColor : negativeStatColor;
    ScaleBar(bar, max != 0.0f ? value / max : 0.0f);
}

// ---- The panel ----

void CollectionManager::OpenCollection() { popup::Open(host_, collectionPanel, "CloseCollectionOrder"); }

void CollectionManager::CloseCollection() {
    // The sequence name is the same one OpenCollection hands to popup::Open, so both calls refer
    // to the same pending close and must be changed together.
    popup::Close(host_, collectionPanel, "CloseCollectionOrder", CloseCollectionOrder());
}

host::Sequence CollectionManager::CloseCollectionOrder() {
    co_await host::WaitSeconds{popup::kCloseSeconds};
    Show(collectionPanel, false);
}

// ---- Tabs ----

void CollectionManager::OpenTab(int num) {
    // Every view is hidden first, so at most one is up afterwards. A number outside the table
    // leaves them all hidden and no button highlighted.
    for (const Tab& tab : kTabs) Show(this->*tab.view, false);
    if (num >= 0 && num < static_cast<int>(std::size(kTabs))) {
        const Tab& tab = kTabs[num];
        Show(this->*tab.view, true);
        SetText(collectionTitleText, tab.title);
        if (*tab.category) {
            UpdateCollection(tab.category);
            // Started after UpdateCollection, so the elements come in with their new contents
            // already drawn.
            if (tab.entryAnimation) CollectionAnimations(ListHolder(tab.category));
            SetState(storeAdsInfoAnimator, 0);
        } else {
            // The shop's own list is the store's to fill; the gift's marker has been seen.
            SetText(collectionOwnsText, "");
            offerHooks.updateStoreView();
            Show(menuStoreNewBall, false);
        }
    }
    HighlightTab(num);
    // Must come after the views are switched, since a badge is held back while its own view is
    // open.
    UpdateNewBalls();
}

void CollectionManager::HighlightTab(int num) {
    if (!bottomButtonsHolder) return;
    const auto& tabs = bottomButtonsHolder->Children();
    for (size_t i = 0; i < tabs.size(); ++i) {
        SceneObject* tab = tabs[i];
        // The first and last of the five buttons use the corner sprites.
        const bool corner = i == 0 || i == 4;
        const bool selected = static_cast<int>(i) == num;
        const std::string& sprite = corner ? (selected ? cornerTabSelectedSprite : cornerTabUnselectedSprite)
                                           : (selected ? regularTabSelectedSprite : regularTabUnselectedSprite);
        SetSprite(tab, sprite);
        tab->color = selected ? selectedTabColor : unselectedTabColor;
        const host::Vec2 size{78.0f, selected ? selectedHeight : unselectedHeight};
        if (tab->rect) tab->rect->size = size;
        if (tab->image) tab->image->size = size;
    }
}

// Staggers the entry by a tenth of a second per element: the first starts without delay, the
// fourth after 0.3 seconds.
void CollectionManager::CollectionAnimations(SceneObject* holder) {
    if (!holder) return;
    const auto& elements = holder->Children();
    for (size_t i = 0; i < elements.size(); ++i)
        host_.sequencer.Start("CollectionAnimationsOrder",
                              CollectionAnimationsOrder(elements[i], 0.1f * static_cast<float>(i)));
}

host::Sequence CollectionManager::CollectionAnimationsOrder(SceneObject* element, float time) {
    // The element is used again after this wait, so it has to outlive its delay.
    co_await host::WaitSeconds{time};
    if (element->animator) element->animator->Play("ElementEntry");
}

// ---- Badges ----

void CollectionManager::UpdateNewBalls() {
    struct Badge {
        SceneObject* badge;
        int count;
        SceneObject* view;
    };
    const Badge badges[] = {
        {charactersNewBall, state.newCharacters, characterView}, {racketsNewBall, state.newRackets, racketsView},
        {ballsNewBall, state.newBalls, ballsView},               {mapsNewBall, state.newMaps, mapsView},
        {storeItemsNewBall, state.newStoreItems, storeView},
    };
    for (const Badge& b : badges) {
        if (!b.badge) continue;
        // A badge needs something new to announce and a view that is not open; the count itself is
        // kept while its view is open, so the badge can return when the player leaves the tab.
        const bool show = b.count > 0 && !(b.view && b.view->ActiveSelf());
        b.badge->SetActive(show);
        // The number sits two levels down, in the first child of the badge's first child.
        if (show)
            if (SceneObject* first = b.badge->Child(0)) SetText(first->Child(0), std::to_string(b.count));
    }
}

// The amount may be negative, as when a tap uses up one new item. With the type "Unknown" the
// category comes from the list that holds the source object; a category that matches no count
// changes nothing.
void CollectionManager::ChangeNewBallAmounts(const std::string& type, int amount, const SceneObject* sourceObject) {
    const std::string category = type == "Unknown" ? CategoryOfHolder(sourceObject ? sourceObject->Parent() : nullptr) : type;
    if (category == "Character") state.newCharacters += amount;
    else if (category == "Racket") state.newRackets += amount;
    else if (category == "Ball") state.newBalls += amount;
    else if (category == "Map") state.newMaps += amount;
    else if (category == "StoreItem") state.newStoreItems += amount;
    UpdateNewBalls();
}

// ---- Lists ----

void CollectionManager::UpdateCollection(const std::string& type) {
    // A type without a list is ignored, so nothing is redrawn and the owned total stays as it was.
    SceneObject* holder = ListHolder(type);
    if (!holder) return;
    // Running counts that DrawElement advances: hidden fades successive unrevealed elements, owned
    // gives the title's total, such as "3/12".
    int hidden = 0, owned = 0;
    const auto& elements = holder->Children();
    // An element's position in the list is its item index, so the order of the children must be
    // that of the item data.
    for (size_t i = 0; i < elements.size(); ++i)
        DrawElement(type, static_cast<int>(i), ElementScript::Of(elements[i]), hidden, owned);
    SetText(collectionOwnsText, std::to_string(owned) + "/" + std::to_string(elements.size()));
}

// Draws what all elements share, then takes one of three ways: unrevealed, revealed but not owned,
// or owned. The first two return early. Elements are reused between redraws, so whatever one way
// changes has to be set back by the others or by the shared part.
void CollectionManager::DrawElement(const std::string& type, int i, const ElementScript& e, int& hidden, int& owned) {
    const bool map = type == "Map";
    SetText(e.titleText, GetNameWithTypeCategoryAndIndex(type, i));
    SetSprite(e.itemImage, Thumbnail(type, i));
    DataManager::FixImageSize(e.itemImage, PictureBox(type), PictureBox(type), false);

    Show(e.statsHolder, !map);
    // Switched off up front because the unrevealed way returns before the link is decided.
    Show(e.challengeLink, false);
    if (!map) {
        const ItemStats stats = StatsOf(type, i);
        // Character bars are neither coloured nor mirrored for negative stats.
        const bool character = type == "Character";
        SceneObject* bars[] = {e.stat1barImage, e.stat2barImage, e.stat3barImage};
        for (int j = 0; j < 3; ++j) {
            const float v = static_cast<float>(stats[j]);
            if (character) SetBar(bars[j], v, rally::state.statMax, false);
            else {
                SetBar(bars[j], std::fabs(v), rally::state.statMax, false);
                // Here a stat of 0 takes the negative colour, unlike on the purchase screen, but
                // its bar is scaled to 0.
                Tint(bars[j], stats[j] >= 1 ? positiveStatColor : negativeStatColor);
            }
        }
    }
    Tint(e.baseImage, elementRegularColor);
    const std::string priceType = GetCostTypeWithCategoryAndIndex(type, i);
    if (map) {
        Show(e.descText, true);
        // The first map shows no bonus line until a better map is unlocked.
        const bool firstWithoutBonus = i == 0 && GetCurrentBestUnlockedMap() == 0;
        SetText(e.descText, firstWithoutBonus ? "" : MapBonusText(i));
        // Undoes the dimming that a map out of turn received in an earlier redraw; without it the
        // button would stay faint once the map before it is owned.
        Tint(e.purchaseButton, purchaseButtonNormalColor);
        SetAlpha(e.purchaseButton, 1.0f);
    }

    if (!DataManager::instance->RequestedItemIsRevealed(type, i)) {
        Show(e.revealedHolder, false);
        Show(e.hiddenHolder, true);
        Tint(e.baseImage, elementHiddenColor);
        SetText(e.revealReqText, std::to_string(Requirement(type, i)));
        if (map) SetText(e.revealText, "revealed at score");
        // Each further hidden element is 0.15 fainter: the first has alpha 1, the second 0.85, the
        // seventh 0.1, and from the eighth on the floor of 0 applies.
        const float alpha = std::max(0.0f, 1.0f - 0.15f * static_cast<float>(hidden));
        SetAlpha(e.revealReqText, alpha);
        SetAlpha(e.revealText, alpha);
        ++hidden;
        return;
    }
    Show(e.revealedHolder, true);
    Show(e.hiddenHolder, false);
    Show(e.challengeLink, isItemLinkedWithChallenge && isItemLinkedWithChallenge(type, i));
    if (!DataManager::instance->OwnsSelectedItem(type, i)) {
        Tint(e.itemImage, notOwnedItemImageColor);
        Show(e.purchaseButton, true);
        // The whole number goes in first, because FixTextAndCurrencyVisuals reads it back from the
        // text.
        SetText(e.priceText, std::to_string(GetCostWithCategoryAndIndex(type, i)));
        if (priceType == "Currency" || priceType == "SpecialCurrency") {
            const bool coins = priceType == "Currency";
            Show(e.purchaseButtonDiamond, !coins);
            Show(e.purchaseButtonCoin, coins);
            FixTextAndCurrencyVisuals(e.priceText, coins ? e.purchaseButtonCoin : e.purchaseButtonDiamond);
            // Green only when the wallet covers it, as on the purchase screen.
            const bool affordable = progress::Economy::instance->wallet.Stored(priceType) >= GetCostWithCategoryAndIndex(type, i);
            Tint(e.purchaseButton, affordable ? purchaseButtonCanAffordColor : purchaseButtonCantAffordColor);
        }
        // Maps are bought in order. This follows the affordable tint on purpose, so that a map out
        // of turn looks unavailable even when the wallet covers it.
        if (map && !DataManager::instance->OwnsSelectedItem("Map", i - 1)) {
            Tint(e.purchaseButton, purchaseButtonUnavailableColor);
            SetAlpha(e.purchaseButton, 0.25f);
        }
        return;
    }
    Tint(e.itemImage, ownedItemImageColor);
    Show(e.purchaseButton, false);
    // Replaces the regular tint set earlier. The saved selection is an item index, so it is
    // compared with the element's position; the type must be one that has a selection key.
    if (host_.prefs.GetInt(*SelectionKey(type)) == i) Tint(e.baseImage, elementSelectedColor);
    ++owned;
}

// Shortens large prices and then chooses font size and symbol position by the number of
// characters, so that text and symbol fit the button together. 9999 stays as it is, while 12500
// becomes "12.5k".
void CollectionManager::FixTextAndCurrencyVisuals(SceneObject* entryText, SceneObject* symbolHolder) {
    if (!entryText || !entryText->text) return;
    host::Text& t = entryText->text.value();
    const int value = ParseIntOr0(t.text);
    bool shortened = false;
    if (value >= 10000) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1fk", static_cast<double>(value) / 1000.0);
        t.text = buf;
        shortened = true;
    }
    const size_t length = t.text.size();
    // A font size of 0 means no layout was chosen: a one-character price, for example, keeps the
    // size and positions it had.
    float fontSize = 0.0f, symbolX = 0.0f;
    if (length == 2) { fontSize = 35.0f; symbolX = 31.0f; }
    else if (length == 3) { fontSize = 32.0f; symbolX = 38.3f; }
    else if (length == 4 || length == 5) { fontSize = 30.0f; symbolX = 45.0f; }
    if (fontSize > 0.0f) {
        t.fontSize = fontSize;
        const host::Vec2 textAt{-18.8f, 4.5f}, symbolAt{symbolX, 4.39f};
        // Objects with a rect are placed by their anchor, others by their local position; the
        // symbol is treated the same way.
        if (entryText->rect) entryText->rect->anchoredPosition = textAt;
        else entryText->localPosition = textAt;
        if (symbolHolder) {
            if (symbolHolder->rect) symbolHolder->rect->anchoredPosition = symbolAt;
            else symbolHolder->localPosition = symbolAt;
        }
    }
    // Must come last: "12.5k" has five characters and was just given size 30, which this brings
    // down to 27.
    if (shortened) t.fontSize = 27.0f;
}

// ---- Taps ----

void CollectionManager::ClickedCollectionElement(const SceneObject* parent, int sibIndex, bool purchase) {
    (void)purchase;  // the body and the buy button do the same
    const std::string category = CategoryOfHolder(parent);
    const std::string* key = SelectionKey(category);
    // Anything outside the lists with a saved selection ends here, before the data manager is
    // asked about it.
    if (!key) return;
    // A tap on an unrevealed item selects and opens nothing; only the refresh at the end runs.
    if (DataManager::instance->RequestedItemIsRevealed(category, sibIndex)) {
        if (DataManager::instance->OwnsSelectedItem(category, sibIndex)) {
            // Saved before the refresh below, so that the list is redrawn with the highlight on
            // the new choice.
            host_.prefs.SetInt(*key, sibIndex);
            if (category == "Racket") Trigger(menuPlayerAnimator, "Check1");
        } else if (category == "Map" && !DataManager::instance->OwnsSelectedItem("Map", sibIndex - 1)) {
            GameManager::instance->ShowPopUpMessage("unlock maps in order", 2.5f);
        } else {
            OpenPurchaseScreen(category, sibIndex);
        }
    }
    UpdateStatsAndGraphics(true, true);
    UpdateCollection(category);
}

static int PositionOf(const SceneObject* element) {
    const SceneObject* parent = element ? element->Parent() : nullptr;
    // Without a parent there is no position; ClickedCollectionElement then gets a null holder as
    // well, which CategoryOfHolder answers with "Unknown".
    if (!parent) return -1;
    const auto& siblings = parent->Children();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), element) - siblings.begin());
}

void CollectionManager::ClickThisElement(SceneObject* element) {
    if (!element) return;
    // The tap is handled first and the new mark cleared afterwards, whatever the tap led to, even
    // if the item could not be selected or bought.
    ClickedCollectionElement(element->Parent(), PositionOf(element), false);
    AnyClickOnThis(element);
}

void CollectionManager::ClickPurchaseThisElement(SceneObject* element) {
    if (!element) return;
    ClickedCollectionElement(element->Parent(), PositionOf(element), true);
    AnyClickOnThis(element);
}

void CollectionManager::AnyClickOnThis(SceneObject* element) {
    const ElementScript e = ElementScript::Of(element);
    // Keeps the count right: only an element whose mark is still showing takes one off, so a
    // second tap subtracts nothing.
    if (!Shown(e.newObject)) return;
    e.newObject->SetActive(false);
    // "Unknown" makes ChangeNewBallAmounts work out the category from the element's parent.
    ChangeNewBallAmounts("Unknown", -1, element);
}

// ---- Every frame ----

void CollectionManager::Update() {
    // Settings and the boards lie below and cannot call up when they open: the button follows
    // every pop-up here too.
    UpdatePlayButtonVisibility();
    // The lives' strip shows the life clock; offers opened for lives close once they are full.
    if (const progress::Economy* economy = progress::Economy::instance; economy && Shown(plugScreen) && Shown(plugScreenLifeInfo)) {
        const bool full = rally::state.lives >= rally::state.maxLives;
        SetText(plugScreenTimerText, full ? "FULL" : DataManager::GetTimeWithFloat(economy->lives.livesTimer));
        SetText(plugScreenLifeInfoText, full ? "lives" : "next life in");
        // Closes only if lives were short at the opening, so a player who opens the offers with
        // full lives can go on looking. State 0 makes sure the screen is not already on its way
        // out.
        if (full && plugScreenOpenedShortOfLives && plugScreen->animator && plugScreen->animator->state == 0) {
            // Cleared before the close so that the following frames, with the screen still shown,
            // do not start it again.
            plugScreenOpenedShortOfLives = false;
            ClosePlugScreen();
        }
    }
    if (plugScreenTimerText && plugScreenTimerText->ActiveInHierarchy()) {
        const std::string now = TextOf(plugScreenTimerText);
        // Compares the displayed text, not the clock, so the click sounds once per visible change
        // and not on every frame.
        if (now != oldPlugScreenTimer) PlayClip(&AudioManager::timerClick, 0.2f);
        oldPlugScreenTimer = now;
    }
    if (GameManager* gm = GameManager::instance) {
        // The ring and the three stats below move toward their targets by kEase, so a change of
        // equipment glides in instead of jumping.
        menuRangeRingVisual += (gm->GetRange() - menuRangeRingVisual) * kEase;
        if (menuRangeRing) menuRangeRing->localScale = {menuRangeRingVisual, menuRangeRingVisual};
    }
    currentMenuStat1visual += (rally::state.totalAgilityStat - currentMenuStat1visual) * kEase;
    currentMenuStat2visual += (rally::state.totalStrStat - currentMenuStat2visual) * kEase;
    currentMenuStat3visual += (rally::state.totalReachStat - currentMenuStat3visual) * kEase;

    const float m = rally::state.statMax2;
    const float values[] = {currentMenuStat1visual, currentMenuStat2visual, currentMenuStat3visual};
    SceneObject* bars[] = {menuStat1bar, menuStat2bar, menuStat3bar};
    SceneObject* superBars[] = {menuSuperStat1bar, menuSuperStat2bar, menuSuperStat3bar};
    for (int j = 0; j < 3; ++j) {
        // The colour is set even when the maximum is 0; only the scaling is skipped then, as it
        // would divide by zero.
        Tint(bars[j], values[j] <= 0.0f ? negativeStatColor : positiveStatColor);
        if (m == 0.0f) continue;
        // The ordinary bar is full at the maximum and the super bar shows the excess: with a
        // maximum of 20, a value of 26 gives 1 and 0.3. A value of -5 gives a quarter-length bar
        // in the negative colour and an empty super bar.
        ScaleBar(bars[j], std::fabs(std::min(values[j], m)) / m);
        ScaleBar(superBars[j], std::max(values[j] - m, 0.0f) / m);
    }

    menuPlayerAnimatorTimer -= host_.time.deltaTime;
    if (menuPlayerAnimatorTimer < 0.0f) {
        Trigger(menuPlayerAnimator, "Check1");
        // A new random wait of 4 to 15 seconds each time, so the menu figure does not move in a
        // regular beat.
        menuPlayerAnimatorTimer = host_.random.Range(4.0f, 15.0f);
    }
}
