// The challenges screen and the menu strip: the panels follow the slots, the controls claim,
// trash and refill through the screen, the hands and tickers move, and the multiplier text shows
// no map bonus over the screen.
#include <cmath>

#include "GameFixture.h"
#include "challenges/ChallengeManager.h"
#include "rally/GameManager.h"
#include "shop/StoreManager.h"
#include "collection/CollectionManager.h"
#include "progress/AudioManager.h"

namespace {

using D = DataManager;
using Layers = ChallengeManager::SlotLayers;

class ChallengeScreen : public GameFixture {
protected:
    ChallengeManager& cm() { return game.Challenges(); }
    ChallengeManager::SlotViews& views(int slot) { return cm().slots[slot].views; }
    host::SceneObject* Find(const std::string& name) {
        host::SceneObject* o = host().scene.Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    void Click(const std::string& name) {
        host::SceneObject* o = Find(name);
        ASSERT_TRUE(o && o->onClick && o->ActiveInHierarchy()) << name << " is no showing control";
        o->onClick();
    }
    static bool Shown(const host::SceneObject* o) { return o && o->ActiveSelf(); }
    // Exactly one of the pair shows, in the screen's panel, the menu entry and the end-screen row.
    void ExpectOver(int slot, host::SceneObject* Layers::*shown, host::SceneObject* Layers::*hidden, const char* what) {
        for (Layers* l : {&views(slot).screen, &views(slot).menu, &views(slot).endScreen}) {
            EXPECT_TRUE(Shown(l->*shown)) << "slot " << slot << ": " << what;
            EXPECT_FALSE(Shown(l->*hidden)) << "slot " << slot << ": " << what;
        }
    }
    // Slot 0's challenge at p of g, as the store holds it after play.
    void SetProgress(float p, float g) {
        prefs.SetFloat(D::challenge1goalPref, g);
        prefs.SetFloat(D::challenge1progressPref, p);
        cm().UpdateAllChallenges();
    }
    int Coins() { return wallet().Stored(progress::Currency::Coins); }
    std::string PopUp() { return gm().hudView.popUpMessageText->text->text; }
};

TEST_F(ChallengeScreen, ThePanelsFollowTheSlots) {
    // A first start: slot 0 holds the first challenge, slot 1 is locked, slot 2 is not shown.
    ExpectOver(0, &Layers::live, &Layers::offline, "the first challenge");
    ExpectOver(0, &Layers::unlocked, &Layers::locked, "slot 0 is open");
    EXPECT_EQ(views(0).screenDescription->text->text, "hit 15 shots");
    EXPECT_EQ(views(0).progressText->text->text, "0/15");
    EXPECT_EQ(views(0).rewardText->text->text, "20");
    EXPECT_EQ(views(0).rewardImage->shape, data().GetSymbolWithIdentifier("Currency"));
    ExpectOver(1, &Layers::locked, &Layers::unlocked, "slot 1 waits for level 20");
    EXPECT_EQ(cm().slots[1].unlockLevelText->text->text, "level 20");
    ExpectOver(2, &Layers::hidden, &Layers::revealed, "slot 2 before slot 1 opens");

    // Emptied: the panel counts down, in text and pie.
    cm().TrashChallenge(0);
    ExpectOver(0, &Layers::offline, &Layers::live, "an emptied slot");
    Seconds(24.5f);  // 95.5 s left
    for (host::SceneObject* t : views(0).timerTexts) EXPECT_EQ(t->text->text, "1:35");
    for (host::SceneObject* pie : views(0).timerPies) EXPECT_NEAR(pie->image->fillAmount, 24.5f / 120.0f, 0.01f);

    // A bought second slot shows its panel and reveals the third.
    prefs.SetInt(D::hasPurchasedChallengeSlot2pref, 1);
    cm().UpdateAllChallenges();
    ExpectOver(1, &Layers::unlocked, &Layers::locked, "a bought slot");
    ExpectOver(2, &Layers::revealed, &Layers::hidden, "slot 2 once slot 1 is open");
    ExpectOver(2, &Layers::locked, &Layers::unlocked, "slot 2 waits for level 40");
    EXPECT_EQ(cm().slots[2].unlockLevelText->text->text, "level 40");

    // Experience is marked doubled once double experience is bought; coins never are.
    cm().ClaimChallenge(0);  // the refill: no diamonds, so the slot stays empty
    EXPECT_EQ(cm().GetChallengeState(0), 0);
    wallet().Add(progress::Currency::Diamonds, 2);
    cm().ClaimChallenge(0);
    ASSERT_EQ(cm().GetChallengeState(0), 1);
    prefs.SetInt(D::hasPurchasedDoubleXp, 1);
    for (const char* type : {"Currency", "Experience"}) {
        prefs.SetString(D::challenge1rewardTypePref, type);
        cm().UpdateAllChallenges();
        EXPECT_EQ(views(0).doubleXp->text->text, std::string(type) == "Experience" ? "2x" : "") << type;
        EXPECT_EQ(views(0).endScreenRewardSymbolImage->shape, data().GetSymbolWithIdentifier(type)) << type;
    }
}

TEST_F(ChallengeScreen, TheBarsTextsAndCheckmarksShowHowFarAChallengeIs) {
    const ChallengeManager& c = cm();
    struct Case { float p, g; const char* text; float fill; host::Color color; bool done; };
    const Case cases[] = {
        {0.0f, 15.0f, "0/15", 0.0f, c.challengeColorRed, false},
        {2.6f, 5.0f, "2/5", 0.52f, c.challengeColorYellow, false},
        {3.0f, 10.0f, "3/10", 0.3f, c.challengeColorOrange, false},
        {15.0f, 15.0f, "15/15", 1.0f, c.challengeColorGreen, true},
        {18.0f, 15.0f, "15/15", 1.0f, c.challengeColorGreen, true},  // past the goal
    };
    for (const Case& k : cases) {
        SetProgress(k.p, k.g);
        const std::string what = k.text;
        EXPECT_EQ(views(0).progressText->text->text, k.text) << what;
        ASSERT_FALSE(views(0).bars.empty());
        for (host::SceneObject* bar : views(0).bars) {
            EXPECT_NEAR(bar->localScale.x, k.fill, 1e-5f) << what;
            EXPECT_EQ(bar->color, k.color) << what;
        }
        for (host::SceneObject* o : views(0).doneCheckmarks) EXPECT_EQ(Shown(o), k.done) << what;
        for (host::SceneObject* o : views(0).completedHolders) EXPECT_EQ(Shown(o), k.done) << what;
        // CLAIM is bright only when it would pay.
        ASSERT_NE(views(0).claimButton, nullptr);
        EXPECT_EQ(views(0).claimButton->color, k.done ? c.claimReadyColor : c.claimWaitingColor) << what;
        // The menu's description gives way to the claim note; the screen's turns the completed colour.
        for (host::SceneObject* t : views(0).texts) EXPECT_EQ(t->text->text.empty(), k.done) << what;
        EXPECT_EQ(views(0).screenDescription->color,
                  k.done ? c.endScreenChallengeDescCompletedColor : c.endScreenChallengeDescNormalColor) << what;
    }
}

TEST_F(ChallengeScreen, TheMenuStripOpensTheScreenAndItsHandPointsAtTheClaimHalfASecondLater) {
    SetProgress(15.0f, 15.0f);
    Click("MenuChallenges");
    EXPECT_TRUE(cm().challengeScreen->ActiveInHierarchy());
    EXPECT_FALSE(Shown(cm().slots[0].claimHand));
    Seconds(0.4f);
    EXPECT_FALSE(Shown(cm().slots[0].claimHand));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(cm().slots[0].claimHand));
    // Closing stops the hands and hides the screen after its animation.
    Click("ChallengeScreenCloseButton");
    EXPECT_EQ(cm().challengeScreen->animator->state, 1);
    Seconds(0.6f);
    EXPECT_FALSE(cm().challengeScreen->ActiveInHierarchy());
}

TEST_F(ChallengeScreen, AClaimFromThePanelPaysOnceHoweverOftenItIsTapped) {
    Click("MenuChallenges");
    const int before = Coins();
    SetProgress(15.0f, 15.0f);
    Seconds(0.6f);
    Click("Challenge1ClaimButton");
    Click("Challenge1ClaimButton");  // the second tap meets the next, unfinished challenge
    EXPECT_EQ(Coins(), before + 20);
    EXPECT_EQ(cm().GetChallengeProgress(0), 0.0f);
    EXPECT_EQ(cm().GetChallengeState(0), 1);
    EXPECT_FALSE(Shown(cm().slots[0].claimHand));
    EXPECT_EQ(cm().slots[0].panel->animator->TriggerCount("Shake"), 1);
    EXPECT_EQ(sound.Count(AudioManager::instance->mildErrorSound), 1);
}

TEST_F(ChallengeScreen, TrashEmptiesTheSlotAndTheFillControlPaysForANewOne) {
    Click("MenuChallenges");
    Click("Challenge1TrashButton");
    EXPECT_EQ(cm().GetChallengeState(0), 0);
    EXPECT_EQ(sound.Count(AudioManager::instance->trashSound), 1);
    EXPECT_FALSE(Find("Challenge1TrashButton")->ActiveInHierarchy());

    // Without the diamonds: nothing spent, and the offers for diamonds come up.
    Click("Challenge1FillButton");
    EXPECT_EQ(cm().GetChallengeState(0), 0);
    EXPECT_TRUE(Shown(game.Collection().plugScreen));
    game.Collection().ClosePlugScreen();
    Seconds(1.0f);

    wallet().Add(progress::Currency::Diamonds, 3);
    Click("Challenge1FillButton");
    EXPECT_EQ(cm().GetChallengeState(0), 1);
    EXPECT_EQ(wallet().Stored(progress::Currency::Diamonds), 1);
    EXPECT_TRUE(Find("Challenge1ClaimButton")->ActiveInHierarchy());
}

// The sale itself, through a store that answers, is the offers' test; here no store is attached.
TEST_F(ChallengeScreen, ALockedSlotStaysLockedWhenNoStoreAnswers) {
    Click("MenuChallenges");
    Click("Challenge2BuyButton");
    Frames(2);
    EXPECT_FALSE(cm().HasAccessToChallengeSlot(1));
    EXPECT_EQ(prefs.GetInt(D::hasPurchasedChallengeSlot2pref), 0);
}

TEST_F(ChallengeScreen, ALockedSlotShowsItsPriceAndIsBoughtFromItsPanel) {
    Frames(1);  // the purchase service's answer, with the prices
    const StoreManager& store = *StoreManager::instance;
    Click("MenuChallenges");
    EXPECT_TRUE(Find("Challenge2PriceText")->ActiveInHierarchy());
    EXPECT_EQ(store.challengeSlot2priceText->text->text, "$0.99");
    EXPECT_EQ(store.challengeSlot2priceText->text->text, store.GetPriceWithIdentifier("ChallengeSlot2"));

    Click("Challenge2BuyButton");
    Frames(1);
    EXPECT_TRUE(cm().HasAccessToChallengeSlot(1));
    ExpectOver(1, &Layers::unlocked, &Layers::locked, "the bought slot");
    // The third slot shows itself, locked, at its own price.
    ExpectOver(2, &Layers::locked, &Layers::unlocked, "slot 2 waits for level 40");
    EXPECT_TRUE(Find("Challenge3PriceText")->ActiveInHierarchy());
    EXPECT_EQ(store.challengeSlot3priceText->text->text, store.GetPriceWithIdentifier("ChallengeSlot3"));
    EXPECT_NE(store.challengeSlot3priceText->text->text, "N/A");
}

TEST_F(ChallengeScreen, TheCornerReadsClaimWhileUnlocksWaitAndClosingPresentsThem) {
    CollectionManager& collection = game.Collection();
    host::SceneObject* corner = collection.challengeScreenCornerText;
    ASSERT_EQ(corner, Find("ChallengeScreenCornerText"));
    Click("MenuChallenges");
    EXPECT_EQ(corner->text->text, "back");
    EXPECT_FALSE(Shown(collection.challengeScreenCornerFlash));

    collection.AddToUnlocks("Currency3");
    collection.HandleCornerClaimStuff();
    EXPECT_EQ(corner->text->text, "claim");
    EXPECT_TRUE(Shown(collection.challengeScreenCornerFlash));
    Click("ChallengeScreenCloseButton");
    EXPECT_EQ(cm().challengeScreen->animator->state, 1);
    EXPECT_TRUE(collection.unlockScreen->ActiveInHierarchy()) << "the claim presents the unlocks";
    collection.UnlocksNext();  // the last card closes them
    EXPECT_EQ(corner->text->text, "back");
    EXPECT_FALSE(Shown(collection.challengeScreenCornerFlash));
}

TEST_F(ChallengeScreen, TheMultiplierTextShowsNoMapBonusOverTheScreen) {
    rally::state.collection.hooks.bestUnlockedMap = [] { return 2; };
    prefs.SetInt(D::hasPurchasedDoubleXp, 1);
    gm().UpdateXpMultiplierText();
    const auto shown = [this] { return gm().topBarView.xpMultiplierText->text->text; };
    EXPECT_EQ(shown(), "+180%");
    cm().OpenChallengeScren();
    EXPECT_EQ(shown(), "+100%");
    cm().CloseChallengesScreen();  // closing already counts as gone
    EXPECT_EQ(shown(), "+180%");
}

TEST_F(ChallengeScreen, ClosingTheScreenChecksTheNotifierTwiceAndOpeningItResetsTheCount) {
    SetProgress(15.0f, 15.0f);
    cm().gamesSinceClaimingChallenges = 5;
    cm().unclaimedChallengesGuideHand->SetActive(true);
    Click("MenuChallenges");
    EXPECT_EQ(cm().gamesSinceClaimingChallenges, 0);
    EXPECT_FALSE(Shown(cm().unclaimedChallengesGuideHand));
    cm().CloseChallengesScreen();
    EXPECT_EQ(cm().gamesSinceClaimingChallenges, 2);
    EXPECT_FALSE(Shown(cm().unclaimedChallengesGuideHand));
    EXPECT_TRUE(Shown(cm().endScreenChallengeNotifier));
    EXPECT_EQ(cm().endScreenTapToChallengeText->text->text, "tap to claim rewards");
    // The next end of a run is the third check: the end screen's hand points at the rows.
    cm().HandleChallengesOnEndgame(true);
    EXPECT_TRUE(Shown(cm().unclaimedChallengesGuideHand));
    // The rows open the screen, which takes the hand away again.
    Seconds(0.6f);
    gm().endScreenView.endScreen->SetActive(true);
    Click("EndScreenChallenges");
    EXPECT_TRUE(ChallengeManager::instance->ChallengeScreenIsOpen());
    EXPECT_FALSE(Shown(cm().unclaimedChallengesGuideHand));
}

// What a claim revealed is in the collection's tab once the screen closes over the menu; over
// the end screen the tab waits for the end screen's own close.
TEST_F(ChallengeScreen, ClosingOverTheMenuRefreshesTheCollectionTabAndOverTheEndScreenLeavesIt) {
    CollectionManager& collection = game.Collection();
    rally::state.playerLevel = 60;  // every racket revealed
    collection.OpenTab(1);
    const auto owns = [&collection] { return collection.collectionOwnsText->text->text; };
    struct Case {
        const char* name;
        bool overEndScreen;
        int racket;
    };
    for (const Case c : {Case{"over the end screen", true, 2}, Case{"over the menu", false, 3}}) {
        SCOPED_TRACE(c.name);
        gm().endScreenView.endScreen->SetActive(c.overEndScreen);
        const std::string before = owns();
        collection.MarkItemOwned("Racket", c.racket);  // bought away from the list
        ASSERT_EQ(owns(), before);
        cm().OpenChallengeScren();
        cm().CloseChallengesScreen();
        EXPECT_TRUE(collection.racketsView->ActiveSelf());
        EXPECT_EQ(owns() != before, !c.overEndScreen);
        Seconds(0.6f);
    }
}

TEST_F(ChallengeScreen, LongDescriptionsScrollThroughTheirViewsAndShortOnesStandStill) {
    host::SceneObject* menu = views(0).menuDescription;
    host::SceneObject* end = cm().slots[0].endDescription;
    menu->text->text = "hit";
    Frames(1);
    EXPECT_EQ(menu->rect->anchoredPosition.x, 0.0f);
    menu->text->text = end->text->text = "collect 10 coins with the fastest racket";
    const float width = menu->text->RenderedBounds().x;
    menu->rect->anchoredPosition.x = 0.0f;
    end->rect->anchoredPosition.x = 25.0f;  // where an end of a run puts it
    Seconds(1.0f);
    EXPECT_NEAR(menu->rect->anchoredPosition.x, -20.0f, 0.05f);
    EXPECT_NEAR(end->rect->anchoredPosition.x, 5.0f, 0.05f);
    menu->rect->anchoredPosition.x = -width + 0.1f;
    Frames(1);
    EXPECT_EQ(menu->rect->anchoredPosition.x, 100.0f);
    // Switched off, the tickers stand.
    cm().updateMenuScrolls = false;
    Seconds(1.0f);
    EXPECT_EQ(menu->rect->anchoredPosition.x, 100.0f);
}

}  // namespace
