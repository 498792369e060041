// The challenge templates, the notification over play and the end screen's three challenge rows.
#include "scene/ChallengeUi.h"

#include "challenges/ChallengeManager.h"
#include "scene/ChallengeScreen.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"
#include "scene/content/Content.h"

namespace scene {

using host::SceneObject;
using host::Vec2;
using namespace anchor;

// The in-play screen is looked up by name, so "InGameScreen" has to exist before this runs. The
// banner is handed over switched off, and the manager's pointer is what shows it later.
static void BuildNotification(host::Host& host, ChallengeManager& cm) {
    SceneObject* screen = host.scene.Find("InGameScreen");
    SceneObject* holder = MakePanel(host, "IngameChallengeNotification", screen, kTop, {0.0f, -190.0f},
                                    {360.0f, 56.0f}, palette::kPanel);
    AddAnimator(holder);  // "ChallengeCompleted" slides it in and out again
    MakeText(host, "IngameChallengeNotificationText", holder, kCenter, {}, "challenge completed!", 26.0f, palette::kCoin);
    holder->SetActive(false);
    cm.ingameChallengeNotificationHolder = holder;
}

// Each slot's row nests its alternatives: hidden beside revealed, locked beside unlocked inside
// revealed, and live beside offline inside unlocked. Switching off an outer layer takes everything
// inside it away, so a live row needs revealed, unlocked and live on together. No layer is
// switched off here; the pointers kept in the slot's views are there to choose between them.
static void BuildEndScreenRows(host::Host& host, ChallengeManager& cm) {
    SceneObject* panel = host.scene.Find("EndScreenPanel");
    // Between the reward frames and the retry control, one row of 22 per slot; a tap on them
    // opens the challenges screen.
    SceneObject* rows = MakeUi(host, "EndScreenChallenges", panel, kCenter, {0.0f, -139.0f}, {440.0f, 66.0f});
    rows->blocksTouches = true;
    BindClick(rows, [&cm] { cm.OpenChallengeScren(); });
    constexpr Vec2 kRowSize{440.0f, 22.0f};
    for (int slot = 0; slot < ChallengeManager::kSlots; ++slot) {
        ChallengeManager::Slot& s = cm.slots[slot];
        ChallengeManager::SlotViews& v = s.views;
        ChallengeManager::SlotLayers& layers = v.endScreen;
        const std::string p = "EndScreenChallenge" + std::to_string(slot + 1);
        // Rows step down by their own height around the holder's middle: slots 0, 1 and 2 land at
        // 22, 0 and -22, which fills the holder's 66 units. A further slot needs a taller holder
        // and another starting offset.
        const float y = 22.0f - 22.0f * static_cast<float>(slot);
        SceneObject* row = MakeUi(host, p, rows, kCenter, {0.0f, y}, kRowSize);
        layers.hidden = MakeUi(host, p + "Hidden", row, kCenter, {}, kRowSize);
        layers.revealed = MakeUi(host, p + "Revealed", row, kCenter, {}, kRowSize);
        layers.locked = MakeText(host, p + "Locked", layers.revealed, kLeft, {60.0f, 0.0f}, "locked", 16.0f, palette::kTextDim);
        layers.unlocked = MakeUi(host, p + "Unlocked", layers.revealed, kCenter, {}, kRowSize);
        layers.live = MakeUi(host, p + "Live", layers.unlocked, kCenter, {}, kRowSize);
        layers.offline = MakeUi(host, p + "Offline", layers.unlocked, kCenter, {}, kRowSize);
        // The ticker's window: what is wider than it scrolls through it.
        s.endDescription = MakeTickerView(host, p + "Description", layers.live, kLeft, {10.0f + 108.965f, 0.0f},
                                          {217.93f, 22.0f}, 16.0f, palette::kTextDim);
        // The colour is read from the manager at this moment, so it has to be set before the rows
        // are built.
        s.endBar = MakeChallengeBar(host, p + "ProgressBar", layers.live, kRight, {-130.0f, 0.0f}, {130.0f, 8.0f},
                                    cm.challengeColorRed);
        // The group has no width, so its left, centre and right anchors meet in one point 5 units
        // in from the row's right edge; the symbol and the amount are both measured from there.
        SceneObject* reward = MakeUi(host, p + "Reward", layers.live, kRight, {-5.0f, 0.0f}, {0.0f, 22.0f});
        v.endScreenRewardSymbolImage = MakePanel(host, p + "RewardSymbolImage", reward, kRight, {-2.0f, 0.0f},
                                                 {15.0f, 15.0f}, palette::kCoin, "icon-Coins");
        v.endScreenRewardText = MakeText(host, p + "RewardText", reward, kRight, {-20.0f, 0.0f}, "", 14.0f, palette::kCoin);
        BoxText(v.endScreenRewardText, 38.0f, host::Text::Align::Right);  // clear of the bar's end
        MakeText(host, p + "WaitText", layers.offline, kLeft, {70.0f, 0.0f}, "new challenge in", 16.0f, palette::kTextDim);
        // This list is appended to while the other views are assigned, so building the rows twice
        // would leave the first set of timer texts in it.
        v.timerTexts.push_back(MakeText(host, p + "TimerText", layers.offline, kRight, {-112.0f, 0.0f}, "", 16.0f));
    }
    cm.endScreenTapToChallengeText =
        MakeText(host, "EndScreenTapToChallengeText", panel, kBottom, {0.0f, 17.0f}, "", 16.0f, palette::kTextDim);
    SceneObject* notifier = MakePanel(host, "EndScreenChallengeNotifier", rows, kTop, {212.0f, 0.0f}, {14.0f, 14.0f},
                                      palette::kLife, "circle");
    notifier->SetActive(false);
    cm.endScreenChallengeNotifier = notifier;
    SceneObject* hand = MakePanel(host, "UnclaimedChallengesGuideHand", rows, kTop, {190.0f, 14.0f}, {26.0f, 30.0f},
                                  palette::kWhite, "pointer");
    hand->rotation = 180.0f;  // down at the rows
    // The clip table moves an object of this name up and down by up to 6 units in an endless loop;
    // renaming the hand would lose that motion.
    AddAnimator(hand);
    hand->SetActive(false);
    cm.unclaimedChallengesGuideHand = hand;
}

void BuildChallengeUi(host::Host& host, ChallengeManager& challenges, const Controllers& others) {
    challenges.templates = content::ShippedChallengeTemplates();
    BuildNotification(host, challenges);
    BuildEndScreenRows(host, challenges);
    BuildChallengeScreen(host, challenges, others);
}

}  // namespace scene
