// The way back to the menu: the end screen's menu control and the back key, which closes the
// topmost screen once however often it is pressed and is ignored in play.
#include <algorithm>

#include "GameFixture.h"
#include "challenges/TutorialManager.h"

class BackKey : public GameFixture {
protected:
    // A run that ended, with its end screen up.
    void EndScreenUp() {
        StartRun();
        gm().EndGame("Bounds");
        Seconds(1.5f);
        ASSERT_TRUE(gm().endScreen->ActiveInHierarchy());
        ASSERT_EQ(gm().endScreen->animator->state, 0);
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
        EXPECT_TRUE(gm().menuScreen->ActiveInHierarchy());
        EXPECT_FALSE(gm().inGameScreen->ActiveInHierarchy());
        EXPECT_EQ(gm().endScreen->animator->state, 1);  // closing
        Seconds(0.6f);
        EXPECT_FALSE(gm().endScreen->ActiveInHierarchy());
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
    gm().playButtonImage->onClick();
    Seconds(1.0f);
    EXPECT_TRUE(GameManager::gameOn);
    EXPECT_TRUE(gm().inGameScreen->ActiveInHierarchy());
}

TEST_F(BackKey, TheEndScreensMenuControlReturnsToTheMenu) {
    EndScreenUp();
    host::SceneObject* menu = gm().endScreen->FindChild("EndScreenPanel")->FindChild("MenuButton");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->blocksTouches && menu->onClick);
    menu->onClick();
    ExpectBackOnTheMenu();
}

TEST_F(BackKey, IsIgnoredInPlayAndInTheMenu) {
    Back();
    EXPECT_TRUE(gm().menuScreen->ActiveInHierarchy());
    EXPECT_FALSE(GameManager::gameOn);
    StartRun();
    Back();
    EXPECT_TRUE(GameManager::gameOn);
    EXPECT_TRUE(gm().inGameScreen->ActiveInHierarchy());
    EXPECT_FALSE(gm().menuScreen->ActiveInHierarchy());
    EXPECT_FALSE(gm().endScreen->ActiveInHierarchy());
}

TEST_F(BackKey, IsIgnoredDuringTheTutorial) {
    prefs.DeleteAll();
    LaunchOnStore();
    ASSERT_EQ(TutorialManager::currentTutorialPhase, "Welcome");
    Back();
    Seconds(2.1f);
    EXPECT_EQ(TutorialManager::currentTutorialPhase, "Move1");
    EXPECT_TRUE(GameManager::gameOn);
    EXPECT_FALSE(gm().menuScreen->ActiveInHierarchy());
}
