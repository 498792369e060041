// The unlocks: every item a new level or hiscore reveals, and every level that reveals none,
// queued and then shown as a stack of cards, front card first in the order they were queued.
#include <algorithm>
#include <cmath>

#include "collection/CollectionManager.h"
#include "collection/SceneParts.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "rally/GameManager.h"

using namespace collectionparts;
using host::SceneObject;

namespace {

// CheckForUnlocks compares the queue with this number: 16 entries still pass, 17 do not.
constexpr int kCards = 16;
constexpr int kMostHiscoreSteps = 1000;

// The number after a prefix, or 0 when what follows is not one.
int NumberAfter(const std::string& s, size_t prefixLength) {
    // The range test comes before the narrowing cast, so a number too large for an int gives 0
    // instead of a wrapped index. "Racket12" with a prefix length of 6 gives 12, and "Racket"
    // alone gives 0 because nothing follows the prefix.
    long long v = 0;
    if (s.size() <= prefixLength || !host::ParseInt(s.substr(prefixLength), v) || v < 0 || v > INT32_MAX) return 0;
    return static_cast<int>(v);
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

// Looks up each part by name among the card's descendants. FindBelow answers null for a null root
// or a missing name, so a null card yields a struct full of nulls, which the helpers in
// SceneParts.h accept.
UnlockCardParent UnlockCardParent::Of(SceneObject* card) {
    namespace n = partname;
    UnlockCardParent p;
    p.card = card;
    p.statsHolder = FindBelow(card, n::kCardStatsHolder);
    p.mapBonusHolder = FindBelow(card, n::kCardMapBonusHolder);
    p.bonusLivesHolder = FindBelow(card, n::kCardBonusLivesHolder);
    p.itemHolder = FindBelow(card, n::kCardItemHolder);
    p.currencyHolder = FindBelow(card, n::kCardCurrencyHolder);
    p.scoreHolder = FindBelow(card, n::kCardScoreHolder);
    p.levelHolder = FindBelow(card, n::kCardLevelHolder);
    p.titleText = FindBelow(card, n::kCardTitleText);
    p.descText = FindBelow(card, n::kCardDescText);
    p.currencyAmount = FindBelow(card, n::kCardCurrencyAmount);
    p.mapBonusText = FindBelow(card, n::kCardMapBonusText);
    p.scoreText = FindBelow(card, n::kCardScoreText);
    p.levelText = FindBelow(card, n::kCardLevelText);
    p.itemImage = FindBelow(card, n::kCardItemImage);
    p.stat1bar = FindBelow(card, n::kCardStatBars[0]);
    p.stat2bar = FindBelow(card, n::kCardStatBars[1]);
    p.stat3bar = FindBelow(card, n::kCardStatBars[2]);
    return p;
}

// ---- The queue ----

void CollectionManager::AddToUnlocks(const std::string& item) { unlockStrings.push_back(item); }

// Queues one entry for each item whose requirement equals this level, going through the categories
// in the order listed. If Racket 2 requires level 5, level 5 queues "Racket2"; if nothing requires
// it, the entry is "Currency5". Levels below 2 queue nothing.
void CollectionManager::AddLevelToUnlocks(int level) {
    if (level < 2) return;
    bool found = false;
    for (const char* category : {"Character", "Racket", "Ball"})
        for (int i = 0; i < ItemCount(category); ++i) {
            if (Requirement(category, i) != level) continue;
            // Category name followed directly by the index: FillCard finds the category again by
            // its text and the index with NumberAfter.
            AddToUnlocks(category + std::to_string(i));
            ChangeNewBallAmounts(category, 1, nullptr);
            // The index counts both catalogue items and list children, so the list must keep its
            // elements in catalogue order for the right one to be marked.
            if (SceneObject* holder = ListHolder(category))
                Show(ElementScript::Of(holder->Child(static_cast<size_t>(i))).newObject, true);
            found = true;
        }
    // The number here is the level, not the amount: FillCard and ActionFromUnlock each multiply it
    // by 5.
    if (!found) AddToUnlocks("Currency" + std::to_string(level));
}

// Visits the scores after the old one up to and including the new one: going from 10 to 25 checks
// 11 to 25, so a map already reached at 10 is not queued again. The counter is a long long, so
// adding to an old score near the int limit cannot overflow.
void CollectionManager::AddHiscoresToUnlocks(int oldScore, int newScore) {
    const std::vector<MapItem>& maps = catalogue.maps;
    // A tampered or enormous hiscore still walks a bounded number of scores.
    const long long last = std::min<long long>(newScore, static_cast<long long>(oldScore) + kMostHiscoreSteps);
    for (long long s = static_cast<long long>(oldScore) + 1; s <= last; ++s) {
        const auto it = std::find_if(maps.begin(), maps.end(), [s](const MapItem& m) { return m.levelRequirement == s; });
        if (it == maps.end()) continue;
        const size_t i = static_cast<size_t>(it - maps.begin());
        AddToUnlocks("Map" + std::to_string(i));
        ChangeNewBallAmounts("Map", 1, nullptr);
        if (mapListHolder) Show(ElementScript::Of(mapListHolder->Child(i)).newObject, true);
    }
}

bool CollectionManager::CheckForUnlocks() const {
    return !unlockStrings.empty() && unlockStrings.size() <= static_cast<size_t>(kCards);
}

// ---- The screen ----

void CollectionManager::OpenUnlocksScreen() {
    // Afterwards the back of the vector is the entry queued first, which lets UnlocksNext take
    // entries off with pop_back. Queued A, B, C becomes C, B, A: card 2 shows A in front with
    // state 11, card 1 shows B with state 12, and card 0 shows C with state 0.
    std::reverse(unlockStrings.begin(), unlockStrings.end());
    Show(unlockScreen, true);
    const int n = static_cast<int>(unlockStrings.size());
    // Counts down as cards are dismissed; the front card's index is one less. The dot index set
    // next counts up from 0 instead.
    currentShowcasedUnlock = n;
    currentSelectedUnlock = 0;
    const std::vector<SceneObject*> cards = unlockCardsHolder ? unlockCardsHolder->Children() : std::vector<SceneObject*>{};
    const std::vector<SceneObject*> dots =
        unlockScreenBubblesHolder ? unlockScreenBubblesHolder->Children() : std::vector<SceneObject*>{};
    // Cards and dots are reused between openings, so those left on from a longer queue must go off
    // first.
    for (SceneObject* card : cards) card->SetActive(false);
    for (SceneObject* dot : dots) dot->SetActive(false);
    // More entries than cards (only the offer screen opens without the check) show the first 16.
    for (int k = 0; k < n && k < static_cast<int>(cards.size()); ++k) {
        if (k < static_cast<int>(dots.size())) dots[static_cast<size_t>(k)]->SetActive(true);
        SceneObject* card = cards[static_cast<size_t>(k)];
        card->SetActive(true);
        SetState(card, k == n - 1 ? 11 : k == n - 2 ? 12 : 0);
        // The third card from the front is the first one UnlocksNext will move up out of the
        // waiting states.
        if (k == n - 3) cardAtState3 = k;
        FillCard(UnlockCardParent::Of(card), unlockStrings[static_cast<size_t>(k)]);
    }
    // Has to follow the filling, because it reads the front card's level text and checks whether
    // its score part is shown.
    ActionFromUnlock();
}

// Resets the card, then shows only the parts its kind of entry needs. Without the reset, a card
// that showed a map last time would keep its score part beside a level.
void CollectionManager::FillCard(const UnlockCardParent& card, const std::string& unlock) {
    for (SceneObject* holder : {card.statsHolder, card.mapBonusHolder, card.bonusLivesHolder, card.itemHolder,
                                card.currencyHolder, card.scoreHolder, card.levelHolder})
        Show(holder, false);
    for (SceneObject* text : {card.titleText, card.descText, card.currencyAmount, card.scoreText, card.levelText})
        SetText(text, "");

    if (Contains(unlock, "Currency")) {
        // "Currency5" gives level 5 and a card reading 25 coins.
        const int level = NumberAfter(unlock, 8);
        for (SceneObject* holder : {card.levelHolder, card.bonusLivesHolder, card.currencyHolder}) Show(holder, true);
        SetText(card.titleText, "REWARD");
        SetText(card.descText, std::to_string(5 * level) + " COINS");
        SetText(card.levelText, std::to_string(level));
        SetText(card.currencyAmount, std::to_string(5 * level));
        return;
    }
    struct Kind {
        const char* prefix;
        const char* desc;
        int box;
    };
    static constexpr Kind kKinds[] = {{"Character", "CHARACTER", 100}, {"Racket", "RACKET", 100}, {"Ball", "BALL", 200}};
    for (const Kind& kind : kKinds) {
        if (!Contains(unlock, kind.prefix)) continue;
        const int i = NumberAfter(unlock, std::char_traits<char>::length(kind.prefix));
        for (SceneObject* holder : {card.levelHolder, card.statsHolder, card.itemHolder}) Show(holder, true);
        SetText(card.titleText, GetNameWithTypeCategoryAndIndex(kind.prefix, i));
        SetText(card.descText, kind.desc);
        SetText(card.levelText, std::to_string(Requirement(kind.prefix, i)));
        SetSprite(card.itemImage, Thumbnail(kind.prefix, i));
        DataManager::FixImageSize(card.itemImage, kind.box, kind.box, false);
        const ItemStats stats = StatsOf(kind.prefix, i);
        SceneObject* bars[] = {card.stat1bar, card.stat2bar, card.stat3bar};
        for (int j = 0; j < 3; ++j) {
            const float v = static_cast<float>(stats[j]);
            Tint(bars[j], v < 0.0f ? negativeStatColor : positiveStatColor);
            // The bar's length is the size of the stat relative to statMax and its colour carries
            // the sign: -2 with a statMax of 4 gives half a bar in the negative colour. A statMax
            // of 0 gives an empty bar instead of a division by zero.
            ScaleBar(bars[j], rally::state.statMax != 0.0f ? std::fabs(v) / rally::state.statMax : 0.0f);
        }
        return;
    }
    if (Contains(unlock, "Map")) {
        const int i = NumberAfter(unlock, 3);
        // Maps show a score in place of a level; ActionFromUnlock recognises them by this visible
        // score part.
        for (SceneObject* holder : {card.scoreHolder, card.itemHolder, card.mapBonusHolder}) Show(holder, true);
        SetText(card.titleText, GetNameWithTypeCategoryAndIndex("Map", i));
        SetText(card.descText, "MAP");
        SetText(card.scoreText, std::to_string(Requirement("Map", i)));
        SetSprite(card.itemImage, Thumbnail("Map", i));
        DataManager::FixImageSize(card.itemImage, 60, 60, false);
        SetText(card.mapBonusText, MapBonusText(i));
    }
}

// Presents the front card and pays its reward at once, as the card arrives rather than when it is
// dismissed. It must therefore run once per entry: a second call for the same currency entry would
// add the coins again.
void CollectionManager::ActionFromUnlock() {
    PlayClip(&AudioManager::newUnlockSound, 1.0f);
    if (unlockStrings.empty()) return;
    const std::string& entry = unlockStrings.back();
    const int front = currentShowcasedUnlock - 1;
    // The index is held at 0 or above because a negative int cast to size_t would become a huge
    // index.
    SceneObject* frontCard = unlockCardsHolder ? unlockCardsHolder->Child(static_cast<size_t>(std::max(front, 0))) : nullptr;
    const UnlockCardParent card = UnlockCardParent::Of(frontCard);
    long long parsed = 0;
    // Read back from what FillCard wrote on the card. A missing or empty text gives level 0, and
    // so a reward of 0 coins.
    const int level = host::ParseInt(TextOf(card.levelText), parsed) ? static_cast<int>(parsed) : 0;

    // Decided before RestoreLife is called below, so the card reflects the lives the player had
    // when it came to the front.
    if (rally::state.lives == rally::state.maxLives) Show(card.bonusLivesHolder, false);
    if (unlockScreenBubblesHolder) {
        // All dots are cleared first so that only the current one ends in state 1.
        for (SceneObject* dot : unlockScreenBubblesHolder->Children()) SetState(dot, 0);
        SetState(unlockScreenBubblesHolder->Child(static_cast<size_t>(currentSelectedUnlock)), 1);
    }
    ++currentSelectedUnlock;
    if (Contains(entry, "Currency")) {
        progress::Economy::instance->wallet.Add(progress::Currency::Coins, 5 * level);
        if (rally::state.lives < rally::state.maxLives) GameManager::instance->RestoreLife(progress::LifeSource::All);
    }
    SetText(unlockScreenCategoryText, Shown(card.scoreHolder) ? "MILESTONE" : "LEVEL UP");
    if (unlockScreenCategoryText && unlockScreenCategoryText->animator) unlockScreenCategoryText->animator->Play("CategoryIn");
    SetText(unlockScreenCornerText, unlockStrings.size() == 1 ? "close" : "next");
}

// Moves the stack up by one: the front card leaves with state 100, the second becomes the front
// with state 1, and one waiting card becomes the second with state 2. Then the entry is dropped
// and the next one presented, or the screen closed.
void CollectionManager::UnlocksNext() {
    PlayClip(&AudioManager::nextUnlockSound, 1.0f);
    --currentShowcasedUnlock;
    if (unlockCardsHolder) {
        const auto& cards = unlockCardsHolder->Children();
        for (size_t k = 0; k < cards.size(); ++k) {
            const int a = StateOf(cards[k]);
            if ((a == 0 || a == 3) && static_cast<int>(k) == cardAtState3) {
                SetState(cards[k], 2);
                // Relies on the loop going upwards: the card now named has already been passed, so
                // just one waiting card moves per call. With four cards the value starts at 1;
                // card 1 moves up and card 0 waits for the next call.
                --cardAtState3;
            } else if (a == 1 || a == 11) {
                SetState(cards[k], 100);
            } else if (a == 2 || a == 12) {
                SetState(cards[k], 1);
            }
        }
    }
    // Goes together with the decrement of currentShowcasedUnlock above, so that the back entry and
    // the front card stay the same unlock.
    if (!unlockStrings.empty()) unlockStrings.pop_back();
    if (!unlockStrings.empty()) ActionFromUnlock();
    else CloseUnlocks();
}

void CollectionManager::CloseUnlocks() {
    // When UnlocksNext gets here the queue is empty, so the corner labels go back from "claim" to
    // their usual words.
    HandleCornerClaimStuff();
    host_.sequencer.Start("CloseUnlocksOrder", CloseUnlocksOrder());
}

host::Sequence CollectionManager::CloseUnlocksOrder() {
    SetState(unlockScreen, 1);
    // The screen stays active in state 1 for half a second, since hiding it at once would cut the
    // closing state short.
    co_await host::WaitSeconds{0.5f};
    Show(unlockScreen, false);
}

// Brings the corner labels of the end and challenge screens in line with the queue, so it has to
// be called again after the queue changes. The count is written only when there is something to
// claim.
void CollectionManager::HandleCornerClaimStuff() {
    const bool claim = CheckForUnlocks();
    SetText(endScreenCornerText, claim ? "claim" : "menu");
    SetText(challengeScreenCornerText, claim ? "claim" : "back");
    Show(endScreenCornerFlash, claim);
    Show(challengeScreenCornerFlash, claim);
    SetState(endScreenCornerText, claim ? 1 : 0);
    if (claim) SetText(endScreenCornerNewUnlocksText, std::to_string(unlockStrings.size()));
}
