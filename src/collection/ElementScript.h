/*
 * Holds pointers to the named parts of a list element and of an unlock card, together with the
 * names used to find them. A caller passes the root object to Of and gets back a plain struct of
 * pointers, which owns nothing and is cheap to build again whenever needed. The unlock code uses
 * the first struct to reach an element's new marker and the second to fill and read cards. A
 * pointer stays null until a lookup fills it, so users go through helpers that accept null.
 */
#pragma once
#include "host/SceneObject.h"

// The parts of one list element, found in its copy by their names (the template's children).
struct ElementScript {
    host::SceneObject* element = nullptr;  // the element itself: tapping its body selects or buys
    host::SceneObject* baseImage = nullptr;
    host::SceneObject* itemImage = nullptr;
    host::SceneObject* titleText = nullptr;
    host::SceneObject* descText = nullptr;
    host::SceneObject* stat1barImage = nullptr;
    host::SceneObject* stat2barImage = nullptr;
    host::SceneObject* stat3barImage = nullptr;
    host::SceneObject* priceText = nullptr;
    host::SceneObject* purchaseButton = nullptr;
    host::SceneObject* purchaseButtonCoin = nullptr;
    host::SceneObject* purchaseButtonDiamond = nullptr;
    host::SceneObject* statsHolder = nullptr;
    host::SceneObject* revealedHolder = nullptr;
    host::SceneObject* hiddenHolder = nullptr;
    host::SceneObject* revealReqText = nullptr;
    host::SceneObject* revealText = nullptr;
    // Turned on by AddLevelToUnlocks and AddHiscoresToUnlocks when they queue the item.
    host::SceneObject* newObject = nullptr;
    host::SceneObject* challengeLink = nullptr;

    static ElementScript Of(host::SceneObject* element);
};

// The parts of one unlock card.
struct UnlockCardParent {
    host::SceneObject* card = nullptr;  // carries the animator
    host::SceneObject* statsHolder = nullptr;
    host::SceneObject* mapBonusHolder = nullptr;
    // Shown for currency entries, then hidden again by ActionFromUnlock if the player's lives are
    // already full.
    host::SceneObject* bonusLivesHolder = nullptr;
    host::SceneObject* itemHolder = nullptr;
    host::SceneObject* currencyHolder = nullptr;
    // Shown on map cards only, and its visibility decides between the "MILESTONE" and "LEVEL UP"
    // captions.
    host::SceneObject* scoreHolder = nullptr;
    host::SceneObject* levelHolder = nullptr;
    host::SceneObject* titleText = nullptr;
    host::SceneObject* descText = nullptr;
    host::SceneObject* currencyAmount = nullptr;
    host::SceneObject* mapBonusText = nullptr;
    host::SceneObject* scoreText = nullptr;
    // Must hold nothing but the number: ActionFromUnlock parses it to work out the coins to pay.
    host::SceneObject* levelText = nullptr;
    host::SceneObject* itemImage = nullptr;
    host::SceneObject* stat1bar = nullptr;
    host::SceneObject* stat2bar = nullptr;
    host::SceneObject* stat3bar = nullptr;

    static UnlockCardParent Of(host::SceneObject* card);
};

// The names the scene gives an element's and a card's parts.
namespace partname {
// These must equal the scene's object names exactly. A card name that matches nothing raises no
// error; its pointer is just null and writes to that part do nothing.
inline constexpr const char* kBaseImage = "ElementBase";
inline constexpr const char* kItemImage = "ElementItemImage";
inline constexpr const char* kTitleText = "ElementTitle";
inline constexpr const char* kDescText = "ElementDesc";
inline constexpr const char* kStatBars[3] = {"ElementStat1Bar", "ElementStat2Bar", "ElementStat3Bar"};
inline constexpr const char* kPriceText = "ElementPrice";
inline constexpr const char* kPurchaseButton = "ElementBuyButton";
inline constexpr const char* kPurchaseButtonCoin = "ElementBuyCoin";
inline constexpr const char* kPurchaseButtonDiamond = "ElementBuyDiamond";
inline constexpr const char* kStatsHolder = "ElementStats";
inline constexpr const char* kRevealedHolder = "ElementRevealed";
inline constexpr const char* kHiddenHolder = "ElementHidden";
inline constexpr const char* kRevealReqText = "ElementRevealReq";
inline constexpr const char* kRevealText = "ElementRevealCaption";
inline constexpr const char* kNewObject = "ElementNew";
inline constexpr const char* kChallengeLink = "ElementChallengeLink";

// The card names start with "Card" where the element names start with "Element", so the two sets
// cannot be confused in one search.
inline constexpr const char* kCardStatsHolder = "CardStats";
inline constexpr const char* kCardMapBonusHolder = "CardMapBonus";
inline constexpr const char* kCardBonusLivesHolder = "CardBonusLives";
inline constexpr const char* kCardItemHolder = "CardItem";
inline constexpr const char* kCardCurrencyHolder = "CardCurrency";
inline constexpr const char* kCardScoreHolder = "CardScore";
inline constexpr const char* kCardLevelHolder = "CardLevel";
inline constexpr const char* kCardTitleText = "CardTitle";
inline constexpr const char* kCardDescText = "CardDesc";
inline constexpr const char* kCardCurrencyAmount = "CardCurrencyAmount";
inline constexpr const char* kCardMapBonusText = "CardMapBonusText";
inline constexpr const char* kCardScoreText = "CardScoreText";
inline constexpr const char* kCardLevelText = "CardLevelText";
inline constexpr const char* kCardItemImage = "CardItemImage";
// The order matters: entry 0 is the bar that FillCard scales by stat 0, and so on up to 2.
inline constexpr const char* kCardStatBars[3] = {"CardStat1Bar", "CardStat2Bar", "CardStat3Bar"};
}  // namespace partname
