// The challenge templates, the notification over play and the end screen's three challenge rows.
#include "scene/ChallengeUi.h"

#include "challenges/ChallengeManager.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"
#include "scene/content/Content.h"

namespace scene {

using host::SceneObject;
using host::Vec2;
using namespace anchor;

static void BuildNotification(host::Host& host, ChallengeManager& cm) {
    SceneObject* screen = host.scene.Find("InGameScreen");
    SceneObject* holder = MakePanel(host, "IngameChallengeNotification", screen, kTop, {0.0f, -190.0f},
                                    {360.0f, 56.0f}, palette::kPanel);
    AddAnimator(holder);  // "ChallengeCompleted" slides it in and out again
    MakeText(host, "IngameChallengeNotificationText", holder, kCenter, {}, "challenge completed!", 26.0f, palette::kCoin);
    holder->SetActive(false);
    cm.ingameChallengeNotificationHolder = holder;
}

static void BuildEndScreenRows(host::Host& host, ChallengeManager& cm) {
    SceneObject* panel = host.scene.Find("EndScreenPanel");
    // Between the reward frames and the retry control, one row of 22 per slot.
    SceneObject* rows = MakeUi(host, "EndScreenChallenges", panel, kCenter, {0.0f, -139.0f}, {440.0f, 66.0f});
    SceneObject** descriptions[] = {&cm.endscreenChallenge1description, &cm.endscreenChallenge2description,
                                    &cm.endscreenChallenge3description};
    SceneObject** bars[] = {&cm.endScreenChallenge1progressBar, &cm.endScreenChallenge2progressBar,
                            &cm.endScreenChallenge3progressBar};
    constexpr Vec2 kBarSize{150.0f, 8.0f};
    for (int slot = 0; slot < ChallengeManager::kSlots; ++slot) {
        const std::string n = std::to_string(slot + 1);
        const float y = 22.0f - 22.0f * static_cast<float>(slot);
        SceneObject* text = MakeText(host, "EndScreenChallenge" + n + "Description", rows, kLeft, {10.0f, y}, "", 16.0f,
                                     palette::kTextDim);
        text->text->align = host::Text::Align::Left;
        text->rect->pivot = {0.0f, 0.5f};
        *descriptions[slot] = text;
        SceneObject* back = MakePanel(host, "EndScreenChallenge" + n + "BarBack", rows, kRight, {-85.0f, y}, kBarSize,
                                      palette::kPanelLight);
        // Grows from its left end: its horizontal scale is the fill.
        SceneObject* bar = MakePanel(host, "EndScreenChallenge" + n + "ProgressBar", back, kLeft, {}, kBarSize,
                                     cm.challengeColorRed);
        bar->rect->pivot = {0.0f, 0.5f};
        bar->image->pivot = {0.0f, 0.5f};
        bar->localScale = {0.0f, 1.0f};
        *bars[slot] = bar;
    }
    cm.endScreenTapToChallengeText =
        MakeText(host, "EndScreenTapToChallengeText", panel, kBottom, {0.0f, 17.0f}, "", 16.0f, palette::kTextDim);
    SceneObject* notifier = MakePanel(host, "EndScreenChallengeNotifier", rows, kTop, {212.0f, 0.0f}, {14.0f, 14.0f},
                                      palette::kLife, "circle");
    notifier->SetActive(false);
    cm.endScreenChallengeNotifier = notifier;
}

void BuildChallengeUi(host::Host& host, ChallengeManager& challenges) {
    const content::ChallengeTemplates& t = content::ShippedChallengeTemplates();
    challenges.challengeStrings = t.challengeStrings;
    challenges.challengeDescriptions = t.challengeDescriptions;
    challenges.challengeTierStages = t.challengeTierStages;
    challenges.challengeLevelRequirements = t.challengeLevelRequirements;
    BuildNotification(host, challenges);
    BuildEndScreenRows(host, challenges);
}

}  // namespace scene
