// The way back to the menu: the end screen's menu control and the back key, which closes the
// topmost screen once however often it is pressed, asks to quit on the bare menu and is ignored
// in play.
#include <algorithm>

#include "GameFixture.h"
#include "challenges/ChallengeManager.h"
#include "challenges/TutorialManager.h"
#include "collection/CollectionManager.h"
#include "progress/SettingsManager.h"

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
        EXPECT_FALSE(GameManager::gameOn);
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
    EXPECT_TRUE(GameManager::gameOn);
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
    EXPECT_FALSE(GameManager::gameOn);
    EXPECT_TRUE(gm().popUpsView.quitScreen->ActiveInHierarchy());
    EXPECT_FALSE(host().quitRequested);
    Back();
    Seconds(0.6f);
    EXPECT_FALSE(gm().popUpsView.quitScreen->ActiveInHierarchy());
    StartRun();
    Back();
    EXPECT_TRUE(GameManager::gameOn);
    EXPECT_TRUE(gm().hudView.ingameScreen->ActiveInHierarchy());
    EXPECT_FALSE(gm().menuView.menuScreen->ActiveInHierarchy());
    EXPECT_FALSE(gm().endScreenView.endScreen->ActiveInHierarchy());
}

TEST_F(BackKey, IsIgnoredDuringTheTutorial) {
    prefs.DeleteAll();
    LaunchOnStore();
    ASSERT_EQ(TutorialManager::currentTutorialPhase, "Welcome");
    Back();
    Seconds(2.1f);
    EXPECT_EQ(TutorialManager::currentTutorialPhase, "Move1");
    EXPECT_TRUE(GameManager::gameOn);
    EXPECT_FALSE(gm().menuView.menuScreen->ActiveInHierarchy());
}

// Every pop-up screen there is, in the order the back key tests them: the first one showing
// is the one it closes.
struct Layer {
    const char* name;
    host::SceneObject* (*screen)(game::Game&);
    const char* closing;  // the sequence that hides it
};
static const Layer kLayers[] = {
    {"what's new", [](game::Game& g) { return g.Manager().popUpsView.whatsNewHolder; }, "CloseWhatsNewOrder"},
    {"quit", [](game::Game& g) { return g.Manager().popUpsView.quitScreen; }, "CloseQuitScreenOrder"},
    {"ask for rate", [](game::Game& g) { return g.Manager().popUpsView.askForRateScreen; }, "CloseAskForRateOrder"},
    {"settings", [](game::Game& g) { return g.Settings().settingsScreen; }, "CloseSettingsOrder"},
    {"additional", [](game::Game& g) { return g.Manager().popUpsView.additionalScreenHolder; }, "CloseAdditionalScreenOrder"},
    {"end", [](game::Game& g) { return g.Manager().endScreenView.endScreen; }, "RetryGameOrder"},
};
constexpr size_t kLayerCount = std::size(kLayers);

class BackKeyOrder : public BackKey {
protected:
    // Opens one screen the way the game does.
    void Open(size_t layer) {
        GameManager& m = gm();
        switch (layer) {
            case 0: m.OpenWhatsNew(); break;
            case 1: m.OpenQuitScreen(); break;
            case 2:
                prefs.SetInt("AskedRate", 0);  // it asks once per store
                GameManager::playerLevel = 5;
                m.TryAskingForRate();
                break;
            case 3: game.Settings().OpenSettings(); break;
            case 4: m.OpenAdditionalScreen("SafetyNetExpired"); break;
            case 5: EndScreenUp(); break;
        }
        Frames(1);
        ASSERT_TRUE(Showing(layer)) << kLayers[layer].name;
    }
    host::SceneObject* Screen(size_t layer) { return kLayers[layer].screen(game); }
    bool Showing(size_t layer) { return Screen(layer)->ActiveInHierarchy(); }
    int State(size_t layer) { return Screen(layer)->animator->state; }
};

TEST_F(BackKeyOrder, OfTwoOpenScreensTheKeyClosesTheHigherOneThenTheOther) {
    for (size_t first = 0; first < kLayerCount; ++first)
        for (size_t second = 0; second < kLayerCount; ++second) {
            if (first == second) continue;
            Launch();
            Open(first);
            Open(second);
            if (HasFatalFailure()) return;
            const size_t top = std::min(first, second), below = std::max(first, second);
            const std::string what = std::string(kLayers[first].name) + " then " + kLayers[second].name;

            Back();
            Back();  // a double press: the closing one swallows the second
            EXPECT_EQ(State(top), 1) << what;
            EXPECT_EQ(State(below), 0) << what;
            Seconds(0.6f);
            EXPECT_FALSE(Showing(top)) << what;
            EXPECT_TRUE(Showing(below)) << what;

            Back();
            EXPECT_EQ(State(below), 1) << what;
            Seconds(0.6f);
            EXPECT_FALSE(Showing(below)) << what;
            for (size_t k = 0; k < kLayerCount; ++k)
                if (k != 1) { EXPECT_FALSE(Showing(k)) << what << ": " << kLayers[k].name << " is still up"; }
        }
}

TEST_F(BackKeyOrder, OneScreenClosesOnceAndTheBareMenuThenAsksToQuit) {
    for (size_t layer = 0; layer < kLayerCount; ++layer) {
        Launch();
        Open(layer);
        if (HasFatalFailure()) return;
        Back();
        Back();
        EXPECT_EQ(State(layer), 1) << kLayers[layer].name;
        EXPECT_EQ(Running(kLayers[layer].closing), 1) << kLayers[layer].name;
        Seconds(0.6f);
        EXPECT_FALSE(Showing(layer)) << kLayers[layer].name;
        EXPECT_FALSE(Showing(1)) << kLayers[layer].name << ": the closing screen let a press through";
        EXPECT_FALSE(GameManager::gameOn);

        Back();
        EXPECT_TRUE(Showing(1)) << kLayers[layer].name;
        EXPECT_EQ(State(1), 0);
    }
}

TEST_F(BackKeyOrder, DuringARunTheKeyOpensNothing) {
    StartRun();
    Back();
    Seconds(0.6f);
    for (size_t k = 0; k < kLayerCount; ++k) EXPECT_FALSE(Showing(k)) << kLayers[k].name;
    EXPECT_TRUE(GameManager::gameOn);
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
    EXPECT_FALSE(panel->ActiveInHierarchy());
    EXPECT_FALSE(gm().popUpsView.quitScreen->ActiveInHierarchy());
}
