// In-play messages and the safety net.
#include "challenges/PowerUpManager.h"
#include "progress/AudioManager.h"
#include "rally/GameManager.h"

static void SetState(host::SceneObject* o, int state) {
    if (o && o->animator) o->animator->SetState(state);
}

void GameManager::ShowPopUpMessage(const std::string& message, float time) {
    messageTime = time;
    if (popUpMessageText && popUpMessageText->text) popUpMessageText->text->text = message;
    SetState(popUpAnimator, 1);
    // A new message gets its whole time, whatever the one before had left.
    host_.sequencer.Stop("PopUp");
    host_.sequencer.Start("PopUp", PopUp());
}

host::Sequence GameManager::PopUp() {
    co_await host::WaitSeconds{messageTime};
    SetState(popUpAnimator, 0);
}

host::Sequence GameManager::DisableHintAfterDelay() {
    co_await host::WaitSeconds{1.5f};
    for (host::SceneObject* o : {ingameHintAnimator, holdGuideAnimator})
        if (o && o->ActiveInHierarchy()) SetState(o, 1);
}

host::Sequence GameManager::DisableAfter(host::SceneObject* g) {
    co_await host::WaitSeconds{0.5f};
    if (g) g->SetActive(false);
}

void GameManager::HandleSafetyNetAnimations(const std::string& type) {
    if (type == "Hide") SetState(safetyNetAnimator, 0);
    else if (type == "Show") SetState(safetyNetAnimator, 1);
    else if (type == "Bounce") SetState(safetyNetAnimator, 2);
}

void GameManager::SafetyNetUsed() {
    safetyNetActive = false;  // one save per run
    HandleSafetyNetAnimations("Bounce");
    if (IngameUiBoostScript* badge = PowerUpManager::instance->safetyNetboostUi) badge->duration -= 1.0f;
    host_.sequencer.Start("SafetyNetSounds", SafetyNetSounds());
}

host::Sequence GameManager::SafetyNetSounds() {
    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.safetyNetSound1, 1.0f);
    co_await host::WaitSeconds{0.25f};
    audio.PlayRequestedClip(audio.safetyNetSound2, 1.0f);
}

void GameManager::RegisterMessages(host::Registry& r) {
    r.Method("GameManager.ShowPopUpMessage", [this](std::string message, float time) { ShowPopUpMessage(message, time); });
    r.Method("GameManager.PopUp", [this] {
        host_.sequencer.Stop("PopUp");
        host_.sequencer.Start("PopUp", PopUp());
    });
    r.Method("GameManager.SafetyNetSounds", [this] { host_.sequencer.Start("SafetyNetSounds", SafetyNetSounds()); });
    r.Method("GameManager.DisableHintAfterDelay", [this] {
        host_.sequencer.Start("DisableHintAfterDelay", DisableHintAfterDelay());
    });
    r.Op("GameManager.DisableAfter", [this](const std::vector<host::Arg>& args, std::string& error) {
        host::SceneObject* g = host_.scene.Find(args[0].text);
        if (!g) error = "no scene object named '" + args[0].text + "'";
        else host_.sequencer.Start("DisableAfter", DisableAfter(g));
        return host::Value();
    }, 1);
    r.Method("GameManager.HandleSafetyNetAnimations", [this](std::string type) { HandleSafetyNetAnimations(type); });
    r.Method("GameManager.SafetyNetUsed", [this] { SafetyNetUsed(); });
}
