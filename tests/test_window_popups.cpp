// Real clicks in the window, under a virtual display, on screens that lie over one another: a
// click on a control that shows under a pop-up does nothing there, and the pop-up's own controls
// and the back key still work. Each case plays the same click twice: without the pop-up, where
// the control under it acts, and with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "TempDir.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

struct PopUpCase {
    const char* name;
    const char* saved;    // keys of the store before the launch
    const char* prelude;  // the way to the screen under the pop-up
    // Without the pop-up: the click acts on the control under it.
    const char* control;
    const char* controlOut;
    // With the pop-up: the same click does nothing there; the pop-up's own controls and the back
    // key still work.
    const char* popUp;
    const char* popUpOut;
};

// Window pixels of a 540x960 window: the canvas is 1000 units tall, centred.
const PopUpCase kCases[] = {
    {"ShopTabOverTheBoardsButton", "", "",
     "mouse 462 870\nwait 0.6\nget SocialManager.leaderboardScreen.active\n",
     "SocialManager.leaderboardScreen.active = true\n",
     "click CollectionButton\nwait 0.6\nmouse 462 870\nwait 0.6\nget SocialManager.leaderboardScreen.active\n"
     "get CollectionManager.storeView.active\nkey escape\nkey escape\nwait 0.6\n"
     "get CollectionManager.collectionPanel.active\nget GameManager.quitScreen.active\n",
     "SocialManager.leaderboardScreen.active = false\nCollectionManager.storeView.active = true\n"
     "CollectionManager.collectionPanel.active = false\nGameManager.quitScreen.active = false\n"},

    // Seed 1 gives four bubbles; the click takes the one over the strip. The back key leaves the
    // gift be; its background finishes it, then the back key closes the store, then asks to quit.
    {"GiftBubbleOverTheChallengesStrip", "", "",
     "mouse 400 600\nwait 0.6\nget ChallengeManager.challengeScreen.active\n",
     "ChallengeManager.challengeScreen.active = true\n",
     "click MenuStoreButton\nwait 0.6\nset GameManager.freeGiftTimer 0\nclick FullScreenStoreGift\nwait 3\n"
     "mouse 400 600\nwait 0.6\nget ChallengeManager.challengeScreen.active\n"
     "key escape\nwait 0.6\nget GameManager.quitScreen.active\n"
     "mouse 155 394\nmouse 385 394\nmouse 155 566\nwait 1.5\nget StoreManager.bubblesCollected\n"
     "mouse 60 200\nwait 0.3\nmouse 60 200\nwait 0.6\nget StoreManager.giftScreen.active\n"
     "key escape\nwait 0.6\nget StoreManager.fullScreenStoreScreen.active\n"
     "key escape\nwait 0.6\nget GameManager.quitScreen.active\n",
     "ChallengeManager.challengeScreen.active = false\nGameManager.quitScreen.active = false\n"
     "StoreManager.bubblesCollected = 4\nStoreManager.giftScreen.active = false\n"
     "StoreManager.fullScreenStoreScreen.active = false\nGameManager.quitScreen.active = true\n"},

    // The sandbox store's sheet over the bare menu's offers, and over the offers that a purchase
    // short of coins opened over the collection: the back key cancels it, its buy buys.
    {"StoreSheetOverOffersOverPurchase", "store aaaf int 700\nstore aaag int 6\n", "",
     "click MenuScreenTopBarCoinsButton\nwait 0.6\nclick PlugScreenSlot1Buy\nwait 0.3\nmouse 150 653\nwait 0.6\n"
     "get GameManager.currencyAmount\n",
     "GameManager.currencyAmount = 500\n",
     "click CollectionButton\nwait 0.6\nclick CharactersTab\nwait 0.6\nmouse 392 540\nwait 0.6\n"
     "click PurchaseScreenBuyButton\nwait 0.6\nclick PlugScreenSlot1Buy\nwait 0.3\nkey escape\nwait 0.6\n"
     "get GameManager.currencyAmount\nget CollectionManager.plugScreen.active\n"
     "click PlugScreenSlot1Buy\nwait 0.3\nmouse 150 653\nwait 0.6\nget GameManager.currencyAmount\n"
     "get CollectionManager.purchaseScreen.active\n",
     "GameManager.currencyAmount = 0\nCollectionManager.plugScreen.active = true\n"
     "GameManager.currencyAmount = 500\nCollectionManager.purchaseScreen.active = true\n"},

    // The video's slot starts the ad break (its card takes the back key); the offers close with
    // their control and with the back key, and the challenges stay until the next press.
    {"OffersOverTheChallengesCloseButton", "", "click MenuChallenges\nwait 0.6\nclick Challenge1TrashButton\nwait 0.3\n",
     "mouse 270 816\nwait 0.6\nget ChallengeManager.challengeScreen.active\n",
     "ChallengeManager.challengeScreen.active = false\n",
     "click Challenge1FillButton\nwait 0.3\nmouse 270 816\nwait 0.6\nget ChallengeManager.challengeScreen.active\n"
     "click PlugScreenSlot1Buy\nwait 0.3\nget StoreManager.adCheatPreventerIsOn\nkey escape\nwait 0.3\n"
     "get StoreManager.adCheatPreventerIsOn\nclick PlugScreenClose\nwait 0.6\nget CollectionManager.plugScreen.active\n"
     "click Challenge1FillButton\nwait 0.3\nkey escape\nwait 0.6\nget CollectionManager.plugScreen.active\n"
     "get ChallengeManager.challengeScreen.active\nkey escape\nwait 0.6\nget ChallengeManager.challengeScreen.active\n",
     "ChallengeManager.challengeScreen.active = true\n"
     "StoreManager.adCheatPreventerIsOn = true\nStoreManager.adCheatPreventerIsOn = false\n"
     "CollectionManager.plugScreen.active = false\nCollectionManager.plugScreen.active = false\n"
     "ChallengeManager.challengeScreen.active = true\nChallengeManager.challengeScreen.active = false\n"},

    // The click is the safety-net pop-up's NO THANKS, over the end screen's challenge rows.
    {"SafetyNetNoThanksOverTheEndScreensChallenges", "",
     "call GameManager.StartGame \"Menu\"\nwait 1\ncall GameManager.EndGame \"Bounds\"\nwait 2\n",
     "mouse 270 672\nwait 0.6\nget ChallengeManager.challengeScreen.active\n",
     "ChallengeManager.challengeScreen.active = true\n",
     "call GameManager.OpenAdditionalScreen SafetyNetExpired\nwait 0.6\nmouse 270 672\nwait 0.6\n"
     "get ChallengeManager.challengeScreen.active\nget GameManager.additionalScreenHolder.active\n"
     "get GameManager.endScreen.active\n",
     "ChallengeManager.challengeScreen.active = false\nGameManager.additionalScreenHolder.active = false\n"
     "GameManager.endScreen.active = true\n"},

    {"FullScreenStoreOverPlay", "", "",
     "mouse 270 850\nwait 0.6\nget GameManager.gameOn\n", "GameManager.gameOn = true\n",
     "click MenuStoreButton\nwait 0.6\nmouse 270 850\nwait 0.6\nget GameManager.gameOn\n"
     "key escape\nwait 0.6\nget StoreManager.fullScreenStoreScreen.active\nget GameManager.quitScreen.active\n",
     "GameManager.gameOn = false\nStoreManager.fullScreenStoreScreen.active = false\n"
     "GameManager.quitScreen.active = false\n"},

    // Leaving the end screen at level 7: the rate question, whose NOT NOW the click is; with a card
    // pending, the unlocks instead, which the click does not pass, and no question after them.
    {"UnlocksInsteadOfTheRateQuestion", "store aaaf int 700\nstore aaag int 6\n",
     "call GameManager.StartGame \"Menu\"\nwait 1\n"
     "call GameManager.EndGame \"Bounds\"\nwait 2\n",
     "click MenuButton\nwait 0.6\nget GameManager.askForRateScreen.active\nmouse 371 614\nwait 0.6\n"
     "get GameManager.askForRateScreen.active\n",
     "GameManager.askForRateScreen.active = true\nGameManager.askForRateScreen.active = false\n",
     "call CollectionManager.AddLevelToUnlocks 7\nclick MenuButton\nwait 0.6\n"
     "get GameManager.askForRateScreen.active\nmouse 371 614\nwait 0.6\nget CollectionManager.unlockScreen.active\n"
     "click UnlockNextButton\nwait 0.6\nget CollectionManager.unlockScreen.active\n"
     "get GameManager.askForRateScreen.active\n",
     "GameManager.askForRateScreen.active = false\nCollectionManager.unlockScreen.active = true\n"
     "CollectionManager.unlockScreen.active = false\nGameManager.askForRateScreen.active = false\n"},
};

void PrintTo(const PopUpCase& c, std::ostream* os) { *os << c.name; }

class WindowPopUps : public ::testing::TestWithParam<PopUpCase> {
protected:
    // The prelude and the body played in a fresh window on a fresh data dir: what it printed.
    std::string Play(const std::string& body) {
        TempDir dir;
        WriteBytes(dir.File("s.script"), std::string("seed 1\nstore TutorialCompleted int 1\nstore VerNum int 3\n") +
                                             GetParam().saved + "launch\nwait 1\n" + GetParam().prelude + body + "quit\n");
        const std::string cmd = "cd '" + dir.Path() + "' && SDL_AUDIODRIVER=dummy timeout 90 xvfb-run -a -s "
                                "'-screen 0 640x1024x24' " + std::string(TABLERALLY_BINARY) +
                                " --data-dir data --script s.script --window 540x960 --fast >out.txt 2>err.txt";
        const int status = std::system(cmd.c_str());
        EXPECT_EQ(status, 0) << ReadBytes(dir.File("err.txt"));
        return ReadBytes(dir.File("out.txt"));
    }
};

TEST_P(WindowPopUps, TheClickActsWithoutThePopUpAndOnlyThePopUpTakesItOtherwise) {
    if (!Succeeds(std::string(TABLERALLY_BINARY) + " --help | grep -q -- --window")) GTEST_SKIP() << "this build has no window";
    if (!Succeeds("command -v xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (tools/setup installs it)";
    EXPECT_EQ(Play(GetParam().control), GetParam().controlOut) << "without the pop-up";
    EXPECT_EQ(Play(GetParam().popUp), GetParam().popUpOut) << "with the pop-up";
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowPopUps, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PopUpCase>& info) { return std::string(info.param.name); });

}  // namespace
