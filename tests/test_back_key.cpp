// The way back to the menu: the end screen's menu control and the back key, which closes the
// topmost screen once however often it is pressed, asks to quit on the bare menu and is ignored
// in play.
#include <algorithm>
#include <optional>

#include "GameFixture.h"
#include "challenges/ChallengeManager.h"
#include "rally/GameManager.h"
#include "tutorial/TutorialManager.h"
#include "collection/CollectionManager.h"
#include "shop/StoreManager.h"
#include "progress/SettingsManager.h"
#include "progress/SocialManager.h"

class BackKey : public GameFixture {
protected:
    // A run that ended, with its end screen up.
    void EndScreenUp() {
        StartRun();
        gm().EndGame("Bounds");
        Seconds(1.5f);
        ASSERT_TRUE(gm().endScreenView.endScreen->ActiveInHierarchy());
        ASSERT_EQ(gm().endScreenView.endScreen->animator->state, 0);
    }
    void Back() {
        game.QueueBackKey();
        game.Frame();
    }
    long Running(const std::string& name) {
        const std::vector<std::string> names = host().sequencer.RunningNames();
        return std::count(names.begin(), names.end(), name);
    }
    void ExpectBackOnTheMenu() {
        EXPECT_TRUE(gm().menuView.menuScreen->ActiveInHierarchy());
        EXPECT_FALSE(gm().hudView.ingameScreen->ActiveInHierarchy());
        EXPECT_EQ(gm().endScreenView.endScreen->animator->state, 1);  // closing
        Seconds(0.6f);
        EXPECT_FALSE(gm().endScreenView.endScreen->ActiveInHierarchy());
        EXPECT_FALSE(rally::state.gameOn);
    }
};

TEST_F(BackKey, OnTheEndScreenReturnsToTheMenuAndADoublePressClosesItOnce) {
    EndScreenUp();
    Back();
    Back();
    EXPECT_EQ(Running("RetryGameOrder"), 1);
    ExpectBackOnTheMenu();
    // The menu plays as before.
    gm().menuView.playButtonImage->onClick();
    Seconds(1.0f);
    EXPECT_TRUE(rally::state.gameOn);
    EXPECT_TRUE(gm().hudView.ingameScreen->ActiveInHierarchy());
}

TEST_F(BackKey, TheEndScreensMenuControlReturnsToTheMenu) {
    EndScreenUp();
    host::SceneObject* menu = gm().endScreenView.endScreen->FindChild("EndScreenPanel")->FindChild("MenuButton");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->blocksTouches && menu->onClick);
    menu->onClick();
    ExpectBackOnTheMenu();
}

TEST_F(BackKey, OnTheBareMenuAsksToQuitAndInPlayIsIgnored) {
    Back();
    EXPECT_TRUE(gm().menuView.menuScreen->ActiveInHierarchy());
    EXPECT_FALSE(rally::state.gameOn);
    EXPECT_TRUE(gm().popUpsView.quitScreen->ActiveInHierarchy());
    EXPECT_FALSE(host().quitRequested);
    Back();
    Seconds(0.6f);
    EXPECT_FALSE(gm().popUpsView.quitScreen->ActiveInHierarchy());
    StartRun();
    Back();
    EXPECT_TRUE(rally::state.gameOn);
    EXPECT_TRUE(gm().hudView.ingameScreen->ActiveInHierarchy());
    EXPECT_FALSE(gm().menuView.menuScreen->ActiveInHierarchy());
    EXPECT_FALSE(gm().endScreenView.endScreen->ActiveInHierarchy());
}

TEST_F(BackKey, IsIgnoredDuringTheTutorial) {
    prefs.DeleteAll();
    LaunchOnStore();
    ASSERT_EQ(rally::state.lesson.currentTutorialPhase, "Welcome");
    Back();
    Seconds(2.1f);
    EXPECT_EQ(rally::state.lesson.currentTutorialPhase, "Move1");
    EXPECT_TRUE(rally::state.gameOn);
    EXPECT_FALSE(gm().menuView.menuScreen->ActiveInHierarchy());
}

// Every screen there is, in the order the back key tests them: the first one showing is the one
// that takes it.
enum class OnBack { Closes, Ignores };
struct Layer {
    const char* name;
    host::SceneObject* (*screen)(game::Game&);
    const char* closing;  // the sequence that hides it, when the key closes it
    bool coversPlay;      // the menu's play button hides while it is up
    OnBack onBack = OnBack::Closes;
};
static const Layer kLayers[] = {
    {"what's new", [](game::Game& g) { return g.Manager().popUpsView.whatsNewHolder; }, "CloseWhatsNewOrder", false},
    {"quit", [](game::Game& g) { return g.Manager().popUpsView.quitScreen; }, "CloseQuitScreenOrder", false},
    {"ask for rate", [](game::Game& g) { return g.Manager().popUpsView.askForRateScreen; }, "CloseAskForRateOrder", false},
    {"settings", [](game::Game& g) { return g.Settings().settingsScreen; }, "CloseSettingsOrder", true},
    {"unlocks", [](game::Game& g) { return g.Collection().unlockScreen; }, "CloseUnlocksOrder", false},
    {"offers", [](game::Game& g) { return g.Collection().plugScreen; }, "ClosePlugScreenOrder", true},
    {"gift", [](game::Game& g) { return g.Collection().giftScreen; }, nullptr, true, OnBack::Ignores},
    {"full-screen store", [](game::Game& g) { return g.Collection().fullScreenStoreScreen; }, "CloseFullScreenStoreOrder", false},
    {"purchase", [](game::Game& g) { return g.Collection().purchaseScreenView.purchaseScreen; }, "ClosePurchaseScreenOrder", true},
    {"leaderboards", [](game::Game&) { return SocialManager::instance->leaderboardScreen; }, "CloseFullLeaderboardsOrder", true},
    {"challenges", [](game::Game& g) { return g.Challenges().challengeScreen; }, "CloseChallengesScreenOrder", true},
    {"additional", [](game::Game& g) { return g.Manager().popUpsView.additionalScreenHolder; }, "CloseAdditionalScreenOrder", false},
    {"collection", [](game::Game& g) { return g.Collection().collectionPanel; }, "CloseCollectionOrder", false},
    {"end", [](game::Game& g) { return g.Manager().endScreenView.endScreen; }, "RetryGameOrder", false},
};
constexpr size_t kLayerCount = std::size(kLayers);
constexpr size_t kQuit = 1, kGift = 6, kEnd = kLayerCount - 1;

class BackKeyOrder : public BackKey {
protected:
    // Opens one screen the way the game does.
    void Open(size_t layer) {
        GameManager& m = gm();
        CollectionManager& cm = game.Collection();
        switch (layer) {
            case 0: m.OpenWhatsNew(); break;
            case 1: m.OpenQuitScreen(); break;
            case 2:
                prefs.SetInt("AskedRate", 0);  // it asks once per store
                rally::state.playerLevel = 5;
                m.TryAskingForRate();
                break;
            case 3: game.Settings().OpenSettings(); break;
            case 4:
                cm.AddLevelToUnlocks(3);  // one card: the key moves past it and the screen closes
                cm.OpenUnlocksScreen();
                break;
            case 5: cm.OpenPlugScreen("Menu", "Diamonds"); break;
            case 6:
                rally::state.freeGiftTimer = 0.0f;
                StoreManager::instance->OpenGiftScreen(true);
                break;
            case 7: StoreManager::instance->OpenFullScreenStore(); break;
            case 8: cm.OpenPurchaseScreen("Racket", 1); break;
            case 9: SocialManager::instance->OpenFullLeaderboards(); break;
            case 10: game.Challenges().OpenChallengeScren(); break;
            case 11: m.OpenAdditionalScreen("SafetyNetExpired"); break;
            case 12: cm.OpenCollection(); break;
            case 13: EndScreenUp(); break;
        }
        Frames(1);
        ASSERT_TRUE(Showing(layer)) << kLayers[layer].name;
    }
    // Each case on a fresh store: a gift left open by the one before would pay out at the launch.
    void Relaunch() {
        prefs.DeleteAll();
        Launch();
    }
    host::SceneObject* Screen(size_t layer) { return kLayers[layer].screen(game); }
    bool Showing(size_t layer) { return Screen(layer)->ActiveInHierarchy(); }
    int State(size_t layer) { return Screen(layer)->animator ? Screen(layer)->animator->state : 0; }
    // The key was taken by the layer: it closes (once) or stays as it is.
    void ExpectTaken(size_t layer, int stateBefore, const std::string& what) {
        switch (kLayers[layer].onBack) {
            case OnBack::Closes:
                EXPECT_EQ(State(layer), 1) << what;
                EXPECT_EQ(Running(kLayers[layer].closing), 1) << what;
                break;
            case OnBack::Ignores:
                EXPECT_TRUE(Showing(layer)) << what;
                EXPECT_EQ(State(layer), stateBefore) << what;
                break;
        }
    }
};

TEST_F(BackKeyOrder, OfTwoOpenScreensTheKeyClosesTheHigherOneThenTheOther) {
    for (size_t first = 0; first < kLayerCount; ++first)
        for (size_t second = 0; second < kLayerCount; ++second) {
            // The end screen comes of a run, which starts from the menu with nothing over it.
            if (first == second || second == kEnd) continue;
            Relaunch();
            Open(first);
            Open(second);
            if (HasFatalFailure()) return;
            const size_t top = std::min(first, second), below = std::max(first, second);
            const std::string what = std::string(kLayers[first].name) + " then " + kLayers[second].name;
            const int topState = State(top);

            Back();
            Back();  // a double press: the closing one swallows the second
            ExpectTaken(top, topState, what);
            EXPECT_TRUE(Showing(below)) << what;
            EXPECT_EQ(State(below), below == kGift ? 21 : 0) << what;
            if (kLayers[top].onBack == OnBack::Ignores) continue;  // the gift stays over the other
            Seconds(0.6f);
            EXPECT_FALSE(Showing(top)) << what;
            ASSERT_TRUE(Showing(below)) << what;

            const int belowState = State(below);
            Back();
            ExpectTaken(below, belowState, what);
            if (kLayers[below].onBack == OnBack::Ignores) continue;
            Seconds(0.6f);
            EXPECT_FALSE(Showing(below)) << what;
            for (size_t k = 0; k < kLayerCount; ++k)
                EXPECT_FALSE(Showing(k)) << what << ": " << kLayers[k].name << " is still up";
        }
}

TEST_F(BackKeyOrder, OneScreenClosesOnceAndTheBareMenuThenAsksToQuit) {
    for (size_t layer = 0; layer < kLayerCount; ++layer) {
        Relaunch();
        Open(layer);
        if (HasFatalFailure()) return;
        const int state = State(layer);
        Back();
        Back();
        ExpectTaken(layer, state, kLayers[layer].name);
        Seconds(0.6f);
        EXPECT_FALSE(Showing(kQuit)) << kLayers[layer].name << ": the key went through to the menu";
        if (kLayers[layer].onBack == OnBack::Ignores) continue;
        EXPECT_FALSE(Showing(layer)) << kLayers[layer].name;
        EXPECT_FALSE(rally::state.gameOn);

        Back();
        EXPECT_TRUE(Showing(kQuit)) << kLayers[layer].name;
        EXPECT_EQ(State(kQuit), 0);
    }
}

TEST_F(BackKeyOrder, ThePlayButtonHidesUnderItsPopUpsAndComesBackAsTheyClose) {
    for (size_t layer = 0; layer < kEnd; ++layer) {
        Relaunch();
        Open(layer);
        if (HasFatalFailure()) return;
        const host::SceneObject* play = game.Collection().playButtonAnimator;
        EXPECT_EQ(play->animator->state, kLayers[layer].coversPlay ? 1 : 0) << kLayers[layer].name;
        if (kLayers[layer].onBack == OnBack::Ignores) continue;
        Back();
        Frames(1);
        EXPECT_EQ(play->animator->state, 0) << kLayers[layer].name << " on its way out";
    }
}

// Paint order: each object after what it is drawn over.
static void PaintOrder(const host::SceneObject& o, std::vector<const host::SceneObject*>& out) {
    if (o.space != host::Space::Ui) return;
    out.push_back(&o);
    std::vector<host::SceneObject*> children = o.Children();
    std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
    for (const host::SceneObject* c : children) PaintOrder(*c, out);
}

TEST_F(BackKey, EveryScreenIsDrawnOverTheScreensTheKeyClosesAfterIt) {
    std::vector<host::SceneObject*> roots = host().scene.Roots(host::Space::Ui);
    std::stable_sort(roots.begin(), roots.end(), [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
    std::vector<const host::SceneObject*> painted;
    for (const host::SceneObject* r : roots) PaintOrder(*r, painted);
    const auto when = [&](const host::SceneObject* o) { return std::find(painted.begin(), painted.end(), o) - painted.begin(); };

    const std::vector<host::ScreenStack::Row>& rows = host().screens.Rows();
    ASSERT_EQ(rows.size(), kLayerCount + 1);  // and the platform's card over them all
    for (size_t upper = 0; upper < rows.size(); ++upper)
        for (size_t lower = upper + 1; lower < rows.size(); ++lower) {
            const host::SceneObject* a = host::ScreenStack::ScreenOf(rows[upper]);
            const host::SceneObject* b = host::ScreenStack::ScreenOf(rows[lower]);
            ASSERT_TRUE(a && b) << rows[upper].name << ", " << rows[lower].name;
            EXPECT_GT(when(a), when(b)) << rows[upper].name << " is drawn under " << rows[lower].name;
        }
}

// A card of the platform (a purchase sheet) over the offers: the back key answers the card's last
// choice, as a phone's own sheet takes it, and the offers under it stay.
TEST_F(BackKey, APlatformCardTakesTheKeyBeforeTheScreensUnderIt) {
    struct Sheet : host::ServicePrompt {
        bool up = true;
        std::optional<size_t> chosen;
        std::optional<host::ServiceCard> Card() const override {
            if (!up) return std::nullopt;
            return host::ServiceCard{"store", "500 coins", "", {"buy", "cancel"}};
        }
        void Choose(size_t index) override {
            chosen = index;
            up = false;
        }
    } sheet;
    host::SceneObject* offers = game.Collection().plugScreen;
    game.Collection().OpenPlugScreen("Menu", "Currency");
    host().services.prompts.insert(host().services.prompts.begin(), &sheet);
    Frames(1);
    Back();
    EXPECT_EQ(sheet.chosen, std::optional<size_t>(1)) << "the card's cancel";
    EXPECT_TRUE(offers->ActiveInHierarchy());
    EXPECT_EQ(offers->animator->state, 0);
    Back();
    EXPECT_EQ(offers->animator->state, 1);
    host().services.prompts.erase(host().services.prompts.begin());
}

TEST_F(BackKeyOrder, DuringARunTheKeyOpensNothing) {
    StartRun();
    Back();
    Seconds(0.6f);
    for (size_t k = 0; k < kLayerCount; ++k) EXPECT_FALSE(Showing(k)) << kLayers[k].name;
    EXPECT_TRUE(rally::state.gameOn);
}

TEST_F(BackKeyOrder, AScreenReopenedWhileClosingStaysOpen) {
    Open(3);
    Back();
    Seconds(0.25f);
    game.Settings().OpenSettings();  // before its closing sequence hides it
    EXPECT_EQ(State(3), 0);
    Seconds(1.0f);
    EXPECT_TRUE(Showing(3));
    EXPECT_EQ(State(3), 0);
}

TEST_F(BackKey, TheChallengesScreenClosesBeforeWhatIsUnderIt) {
    ChallengeManager& cm = game.Challenges();
    host::SceneObject* screen = cm.challengeScreen;
    // Over the end screen: the first press closes the challenges, a second meanwhile nothing.
    EndScreenUp();
    cm.OpenChallengeScren();
    Back();
    Back();
    EXPECT_EQ(screen->animator->state, 1);
    EXPECT_EQ(gm().endScreenView.endScreen->animator->state, 0);
    Seconds(0.6f);
    EXPECT_FALSE(screen->ActiveInHierarchy());
    EXPECT_TRUE(gm().endScreenView.endScreen->ActiveInHierarchy());
    Back();
    ExpectBackOnTheMenu();

    // Over the collection's panel on the menu: the panel stays for the next press.
    host::SceneObject* panel = game.Collection().characterView->Parent();
    panel->SetActive(true);
    cm.OpenChallengeScren();
    Back();
    Seconds(0.6f);
    EXPECT_FALSE(screen->ActiveInHierarchy());
    EXPECT_TRUE(panel->ActiveInHierarchy());
    Back();
    Back();  // the panel on its way out swallows it
    Seconds(0.6f);
    EXPECT_FALSE(panel->ActiveInHierarchy());
    EXPECT_FALSE(gm().popUpsView.quitScreen->ActiveInHierarchy());
}

// Leaving the end screen or the gift with an unlock pending shows the unlocks, and the rate
// question waits for a return with none, so it never lies over the cards.
TEST_F(BackKey, PendingUnlocksComeBeforeTheRateQuestion) {
    struct Case {
        const char* what;
        bool unlockPending;
        bool fromGift;
    };
    const Case cases[] = {
        {"end screen, nothing pending", false, false},
        {"end screen, a level's card pending", true, false},
        {"gift, nothing pending", false, true},
        {"gift, a level's card pending", true, true},
    };
    for (const Case& c : cases) {
        prefs.SetInt("AskedRate", 0);
        Launch();
        CollectionManager& cm = game.Collection();
        if (c.fromGift) {
            rally::state.freeGiftTimer = 0.0f;
            StoreManager::instance->OpenGiftScreen(true);
            Seconds(4.0f);
            StoreManager::instance->giftOpeningInProgress = false;  // every bubble taken
            if (c.unlockPending) cm.AddLevelToUnlocks(6);
            rally::state.playerLevel = 5;  // the shown level 6, where the question may come
            StoreManager::instance->CloseGiftScreen();
        } else {
            EndScreenUp();
            if (c.unlockPending) cm.AddLevelToUnlocks(6);
            rally::state.playerLevel = 5;
            gm().CloseEndScreen();
        }
        Frames(1);
        EXPECT_EQ(cm.unlockScreen->ActiveInHierarchy(), c.unlockPending) << c.what;
        // The gift never asks; the end screen asks when no card waits.
        const bool asks = !c.fromGift && !c.unlockPending;
        EXPECT_EQ(gm().popUpsView.askForRateScreen->ActiveInHierarchy(), asks) << c.what;
        EXPECT_EQ(prefs.GetInt("AskedRate"), asks ? 1 : 0) << c.what;
    }
}

// The end screen leaving after a retry does not hold the new run's first touches.
TEST_F(BackKey, ARetriedRunTakesTouchesWhileTheEndScreenLeaves) {
    EndScreenUp();
    // A corner of the canvas, beside the end screen's panel and controls.
    const host::Vec2 corner = host().canvas.CanvasToScreen(host().camera, {-250.0f, -470.0f});
    gm().RetryGame();
    Frames(2);
    ASSERT_EQ(gm().endScreenView.endScreen->animator->state, 1);
    EXPECT_FALSE(host().IsTouchOverUi(corner));
    // A modal screen in its place holds it.
    gm().OpenQuitScreen();
    EXPECT_TRUE(host().IsTouchOverUi(corner));
}
