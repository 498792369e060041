// The challenges screen, a panel per slot, and the menu's strip of three entries that opens it.
#include "scene/ChallengeScreen.h"

#include "challenges/ChallengeManager.h"
#include "rally/GameState.h"
#include "shop/StoreManager.h"
#include "collection/CollectionManager.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"

namespace scene {

using host::SceneObject;
using host::Vec2;
using namespace anchor;

// Over the collection's panel, under the purchase, unlocks and settings screens.

// A view that shows its content only inside its own rectangle: the tickers' window. Its content
// is as tall as the view, so it never scrolls.
SceneObject* MakeTickerView(host::Host& host, const std::string& name, SceneObject* parent, Vec2 anchorAt, Vec2 pos,
                            Vec2 size, float fontSize, host::Color color) {
    // The view and the content inside it share one size, and the text is the innermost of the
    // three. The text is what gets returned, so a caller that needs the view has to go up two
    // parents.
    SceneObject* view = MakeUi(host, name + "View", parent, anchorAt, pos, size);
    SceneObject* content = MakeUi(host, name + "Content", view, kCenter, {}, size);
    view->scroll.emplace().content = content;
    SceneObject* text = MakeText(host, name, content, kLeft, {}, "", fontSize, color);
    text->text->align = host::Text::Align::Left;
    // With the anchor and the pivot both at the left, a text longer than the view starts at its
    // left edge and runs out on the right, whatever its length.
    text->rect->pivot = {0.0f, 0.5f};
    return text;
}

// A bar on its dark track; it grows from its left end, its horizontal scale being the fill.
SceneObject* MakeChallengeBar(host::Host& host, const std::string& name, SceneObject* parent, Vec2 anchorAt, Vec2 pos,
                              Vec2 size, host::Color color) {
    SceneObject* back = MakePanel(host, name + "Back", parent, anchorAt, pos, size, palette::kPanelLight);
    SceneObject* bar = MakePanel(host, name, back, kLeft, {}, size, color);
    // The left pivot keeps the left end in place while the horizontal scale changes: at 0.5 a bar
    // 360 wide covers the left 180 of its track. A central pivot would make it grow both ways. The
    // scale starts at 0, an empty bar.
    bar->rect->pivot = {0.0f, 0.5f};
    bar->image->pivot = {0.0f, 0.5f};
    bar->localScale = {0.0f, 1.0f};
    return bar;
}

// The panel's live layer: what to do, the reward, the bar, and the claim and trash controls.
static void BuildLivePanel(host::Host& host, ChallengeManager& cm, int slot, SceneObject* live) {
    // A reference, so the pointers set below land in the manager's own record of the slot; with a
    // copy the manager would never get them.
    ChallengeManager::SlotViews& v = cm.slots[slot].views;
    // Slots count from 0 in code and from 1 in object names: slot 0 builds "Challenge1Bar" and so
    // on.
    const std::string n = std::to_string(slot + 1);
    const std::string p = "Challenge" + n;
    SceneObject* description = MakeText(host, p + "ScreenDescription", live, kTop, {-40.0f, -34.0f}, "", 22.0f);
    v.screenDescription = description;
    SceneObject* reward = MakeUi(host, p + "Reward", live, kTop, {175.0f, -34.0f}, {80.0f, 30.0f});
    v.rewardImage = MakePanel(host, p + "RewardImage", reward, kLeft, {12.0f, 0.0f}, {25.0f, 25.0f}, palette::kCoin, "icon-Coins");
    v.rewardText = MakeText(host, p + "RewardText", reward, kRight, {-22.0f, 0.0f}, "", 22.0f, palette::kCoin);
    v.doubleXp = MakeText(host, p + "DoubleXp", reward, kTop, {0.0f, 8.0f}, "", 15.0f, palette::kXp);

    SceneObject* bar = MakeChallengeBar(host, p + "Bar", live, kCenter, {-20.0f, 2.0f}, {360.0f, 20.0f}, cm.challengeColorRed);
    // The slot's bars, completedHolders and timerTexts are lists because the menu strip adds its
    // own entry to each later. The screen is built first, so its entry comes before the menu's.
    v.bars.push_back(bar);
    // Hangs from the track and not from the bar, whose horizontal scale starts at 0 and would
    // squeeze the text with it.
    v.progressText = MakeText(host, p + "ProgressText", bar->Parent(), kCenter, {}, "", 16.0f);
    SceneObject* check = MakePanel(host, p + "DoneCheckmark", live, kCenter, {190.0f, 2.0f}, {26.0f, 26.0f}, palette::kCoin, "icon-star");
    v.doneCheckmarks.push_back(check);

    SceneObject* claim = MakeButton(host, p + "ClaimButton", live, kBottom, {-60.0f, 38.0f}, {200.0f, 52.0f}, "CLAIM",
                                    palette::kButton);
    // The manager is captured by reference and must outlive the button; the slot is captured by
    // value, as the parameter is gone by the time of a tap.
    BindClick(claim, [&cm, slot] { cm.ClaimChallenge(slot); });
    v.claimButton = claim;
    // Behind the claim control while it pays: a glow that says so.
    SceneObject* glow = MakePanel(host, p + "CompletedGlow", live, kBottom, {-60.0f, 38.0f}, {224.0f, 70.0f},
                                  palette::kCoin.WithAlpha(0.35f), "glow");
    // The glow is made after the button but has to lie behind it. It shares the button's anchor
    // and position and is 24 wider and 18 taller, so a rim stays visible around it.
    glow->sortOrder = -1;
    v.completedHolders.push_back(glow);
    SceneObject* hand = MakePanel(host, p + "ClaimGuideHand", live, kBottom, {60.0f, 38.0f}, {34.0f, 40.0f},
                                  palette::kWhite, "pointer");
    hand->rotation = 90.0f;  // toward the claim control on its left
    AddAnimator(hand);
    hand->SetActive(false);
    cm.slots[slot].claimHand = hand;
    SceneObject* trash = MakeButton(host, p + "TrashButton", live, kBottom, {150.0f, 38.0f}, {110.0f, 52.0f}, "TRASH",
                                    palette::kAlarm);
    BindClick(trash, [&cm, slot] { cm.TrashChallenge(slot); });
}

// The empty slot's layer: the wait for the next challenge and the control that pays to end it.
static void BuildOfflinePanel(host::Host& host, ChallengeManager& cm, int slot, SceneObject* offline) {
    ChallengeManager::SlotViews& v = cm.slots[slot].views;
    const std::string p = "Challenge" + std::to_string(slot + 1);
    MakeText(host, p + "WaitText", offline, kTop, {-40.0f, -34.0f}, "new challenge in", 22.0f, palette::kTextDim);
    MakePanel(host, p + "TimerPieBack", offline, kLeft, {50.0f, 0.0f}, {48.0f, 48.0f}, palette::kPanel, "circle");
    // Covers TimerPieBack exactly, in place and size, so the back shows wherever the pie is not
    // filled. It starts at 0, with the whole back in view.
    SceneObject* pie = MakePanel(host, p + "TimerPie", offline, kLeft, {50.0f, 0.0f}, {48.0f, 48.0f}, palette::kXp, "circle");
    pie->image->fill = host::Image::Fill::Radial360;
    pie->image->fillAmount = 0.0f;
    v.timerPies.push_back(pie);
    v.timerTexts.push_back(MakeText(host, p + "TimerText", offline, kCenter, {-40.0f, 0.0f}, "", 30.0f));
    // The price is written into the label once, at building time, so a later change of rerollPrice
    // does not reach this text.
    SceneObject* fill = MakeButton(host, p + "FillButton", offline, kBottom, {0.0f, 38.0f}, {260.0f, 52.0f},
                                   "NOW FOR " + std::to_string(cm.rerollPrice), palette::kButtonAlt);
    MakePanel(host, p + "FillDiamond", fill, kRight, {-30.0f, 0.0f}, {24.0f, 24.0f}, palette::kDiamond, "icon-Diamonds");
    // The same call as the claim and buy controls make, with just the slot number. Which of the
    // three actions is meant has to come from the slot's state in the manager.
    BindClick(fill, [&cm, slot] { cm.ClaimChallenge(slot); });
}

// A locked slot: the level that opens it and the control that buys it, with the price the store
// writes there.
static void BuildLockedPanel(host::Host& host, ChallengeManager& cm, StoreManager& store, int slot, SceneObject* locked) {
    const std::string p = "Challenge" + std::to_string(slot + 1);
    MakePanel(host, p + "Lock", locked, kLeft, {50.0f, 0.0f}, {40.0f, 48.0f}, palette::kTextDim, "lock");
    MakeText(host, p + "LockedText", locked, kTop, {0.0f, -40.0f}, "opens at", 20.0f, palette::kTextDim);
    // The first slot gets neither a level text nor a buy button, so nothing is stored in its
    // unlockLevelText here. The return also keeps slot 0 away from the price choice below, which
    // would take it for the third slot.
    if (slot == 0) return;
    SceneObject* level = MakeText(host, p + "UnlockLevelReqText", locked, kCenter, {0.0f, 6.0f}, "", 28.0f);
    cm.slots[slot].unlockLevelText = level;
    SceneObject* buy = MakeButton(host, p + "BuyButton", locked, kBottom, {0.0f, 36.0f}, {260.0f, 50.0f}, "",
                                  palette::kButtonAlt);
    MakeText(host, p + "BuyText", buy, kLeft, {75.0f, 0.0f}, "OR BUY IT", 21.0f);
    // Shows "N/A" until a price is written. Slot 1 fills challengeSlot2priceText and any later
    // slot challengeSlot3priceText, so a fourth slot would replace the third one's pointer.
    SceneObject* price = MakeText(host, p + "PriceText", buy, kRight, {-60.0f, 0.0f}, "N/A", 21.0f);
    price->text->bold = true;
    (slot == 1 ? store.challengeSlot2priceText : store.challengeSlot3priceText) = price;
    BindClick(buy, [&cm, slot] { cm.ClaimChallenge(slot); });
}

static void BuildSlotPanel(host::Host& host, ChallengeManager& cm, StoreManager& store, int slot, SceneObject* parent) {
    // The layers form a tree of choices: hidden or revealed, then locked or unlocked inside
    // revealed, then live or offline inside unlocked. Switching off a parent takes its whole
    // branch away. All of them are built here and none is switched off, so the choice is left to
    // the code that reads these pointers.
    ChallengeManager::SlotLayers& layers = cm.slots[slot].views.screen;
    const std::string p = "Challenge" + std::to_string(slot + 1);
    // Panels sit 200 apart and are 185 high, which leaves a gap of 15: slots 0, 1 and 2 land at
    // -175, -375 and -575.
    SceneObject* panel = MakePanel(host, p + "Slot", parent, kTop, {0.0f, -175.0f - 200.0f * static_cast<float>(slot)},
                                   {450.0f, 185.0f}, palette::kPanelLight.WithAlpha(0.6f));
    AddAnimator(panel);  // "Shake" on a refused claim
    cm.slots[slot].panel = panel;
    layers.hidden = MakeText(host, p + "Hidden", panel, kCenter, {}, "? ? ?", 40.0f, palette::kTextDim);
    layers.revealed = MakeUi(host, p + "Revealed", panel, kCenter, {}, {450.0f, 185.0f});
    layers.locked = MakeUi(host, p + "Locked", layers.revealed, kCenter, {}, {450.0f, 185.0f});
    layers.unlocked = MakeUi(host, p + "Unlocked", layers.revealed, kCenter, {}, {450.0f, 185.0f});
    layers.live = MakeUi(host, p + "Live", layers.unlocked, kCenter, {}, {450.0f, 185.0f});
    layers.offline = MakeUi(host, p + "Offline", layers.unlocked, kCenter, {}, {450.0f, 185.0f});
    BuildLockedPanel(host, cm, store, slot, layers.locked);
    BuildLivePanel(host, cm, slot, layers.live);
    BuildOfflinePanel(host, cm, slot, layers.offline);
}

static void BuildScreen(host::Host& host, ChallengeManager& cm, const Controllers& others) {
    SceneObject* panel = nullptr;
    // MakeScreen returns the screen itself and hands back its inner panel through the last
    // argument; the title, the slots and the corner button go on that panel.
    cm.challengeScreen = MakeScreen(host, "ChallengeScreen", {490.0f, 780.0f}, layer::kChallenges, &panel);
    SceneObject* title = MakeText(host, "ChallengeScreenTitle", panel, kTop, {0.0f, -50.0f}, "CHALLENGES", 40.0f);
    title->text->bold = true;
    for (int slot = 0; slot < ChallengeManager::kSlots; ++slot) BuildSlotPanel(host, cm, others.store, slot, panel);
    // The corner closes the screen: "back", or "claim" with unlocks waiting, which the closing
    // presents; its glow says so.
    SceneObject* close = MakeButton(host, "ChallengeScreenCloseButton", panel, kBottom, {0.0f, 40.0f}, {200.0f, 60.0f},
                                    "", palette::kPanelLight);
    SceneObject* flash = MakePanel(host, "ChallengeScreenCornerFlash", close, kCenter, {}, {224.0f, 84.0f},
                                   palette::kCoin.WithAlpha(0.35f), "glow");
    flash->sortOrder = -1;
    flash->SetActive(false);
    SceneObject* label = MakeText(host, "ChallengeScreenCornerText", close, kCenter, {}, "back", 26.0f);
    label->text->bold = true;
    // The collection's controller receives the label and the glow, which start as "back" and
    // switched off, while the tap itself goes to the challenge manager. A change to the corner's
    // wording therefore concerns both.
    others.collection.challengeScreenCornerText = label;
    others.collection.challengeScreenCornerFlash = flash;
    BindClick(close, [&cm] { cm.CloseChallengesScreen(); });
}

// The menu's strip: one small entry per slot under the news control; a tap opens the screen.
static void BuildMenuStrip(host::Host& host, ChallengeManager& cm, SceneObject* menu) {
    SceneObject* strip = MakePanel(host, "MenuChallenges", menu, kTop, {185.0f, -640.0f}, {160.0f, 170.0f},
                                   palette::kPanel.WithAlpha(0.85f));
    MakeText(host, "MenuChallengesTitle", strip, kTop, {0.0f, -14.0f}, "CHALLENGES", 14.0f, palette::kCoin)->text->bold = true;
    strip->blocksTouches = true;
    // The check runs at the tap, not at building time, so a tap during a run does nothing.
    BindClick(strip, [&cm] { if (!rally::state.gameOn) cm.OpenChallengeScren(); });
    for (int slot = 0; slot < ChallengeManager::kSlots; ++slot) {
        ChallengeManager::SlotViews& v = cm.slots[slot].views;
        ChallengeManager::SlotLayers& layers = v.menu;
        const std::string p = "MenuChallenge" + std::to_string(slot + 1);
        // Entries are 44 high and 48 apart, a gap of 4: slots 0, 1 and 2 land at -47, -95 and
        // -143.
        SceneObject* entry = MakeUi(host, p, strip, kTop, {0.0f, -47.0f - 48.0f * static_cast<float>(slot)}, {150.0f, 44.0f});
        // The same tree of layers as on the big panel, kept in the slot's menu set, so both places
        // can be switched from the same slot state.
        layers.hidden = MakeUi(host, p + "Hidden", entry, kCenter, {}, {150.0f, 44.0f});
        layers.revealed = MakeUi(host, p + "Revealed", entry, kCenter, {}, {150.0f, 44.0f});
        layers.locked = MakePanel(host, p + "Locked", layers.revealed, kLeft, {18.0f, 0.0f}, {18.0f, 22.0f},
                                  palette::kTextDim, "lock");
        layers.unlocked = MakeUi(host, p + "Unlocked", layers.revealed, kCenter, {}, {150.0f, 44.0f});
        layers.live = MakeUi(host, p + "Live", layers.unlocked, kCenter, {}, {150.0f, 44.0f});
        layers.offline = MakeUi(host, p + "Offline", layers.unlocked, kCenter, {}, {150.0f, 44.0f});
        v.menuDescription = MakeTickerView(host, p + "Description", layers.live, kTop, {0.0f, -13.0f}, {100.0f, 22.0f},
                                           14.0f, palette::kText);
        // The description is reachable twice, by its own pointer and through the list of texts,
        // and both lead to the same object.
        v.texts.push_back(v.menuDescription);
        v.bars.push_back(MakeChallengeBar(host, p + "Bar", layers.live, kBottom, {0.0f, 10.0f}, {130.0f, 8.0f},
                                          cm.challengeColorRed));
        // Takes the same place in the live layer as the description, so the two overlap unless
        // just one of them is shown.
        SceneObject* done = MakeText(host, p + "Completed", layers.live, kTop, {0.0f, -13.0f}, "claim reward!", 15.0f,
                                     palette::kCoin);
        v.completedHolders.push_back(done);
        v.timerTexts.push_back(MakeText(host, p + "TimerText", layers.offline, kCenter, {}, "", 18.0f, palette::kTextDim));
    }
}

// The menu must exist before this call, because the strip is hung on the object found under the
// name "MenuScreen". Call it once per manager: a second call would append another set of bars,
// timers and glows to each slot's lists.
void BuildChallengeScreen(host::Host& host, ChallengeManager& cm, const Controllers& others) {
    BuildScreen(host, cm, others);
    BuildMenuStrip(host, cm, host.scene.Find("MenuScreen"));
}

}  // namespace scene
