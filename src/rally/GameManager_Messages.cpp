// In-play messages and the safety net.
#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "rally/GameManager.h"
#include "rally/RallyEvents.h"

using rally::state;

using host::SetAnimState;
using host::SetText;

void GameManager::ShowPopUpMessage(const std::string& message, float time) {
    // PopUp takes no argument and reads this member, so it must be set before the sequence starts.
    // The console's "PopUp" reuses the time of the last message.
    messageTime = time;
    SetText(hudView.popUpMessageText, message);
    SetAnimState(hudView.popUpAnimator, 1);
    // A new message gets its whole time, whatever the one before had left.
    host_.sequencer.Stop("PopUp");
    host_.sequencer.Start("PopUp", PopUp());
}

host::Sequence GameManager::PopUp() {
    co_await host::WaitSeconds{messageTime};
    SetAnimState(hudView.popUpAnimator, 0);
}

host::Sequence GameManager::DisableHintAfterDelay() {
    co_await host::WaitSeconds{1.5f};
    // Objects that are not on display are skipped. ShowTip sets the hint back to state 0 when it
    // shows the next tip.
    for (host::SceneObject* o : {hudView.ingameHintAnimator, hudView.holdGuideAnimator})
        if (o && o->ActiveInHierarchy()) SetAnimState(o, 1);
}

// The pointer is held across the wait, so the object must outlive that half second; null is
// accepted and does nothing. The menu screens share this for their closings.
host::Sequence GameManager::DisableAfter(host::SceneObject* g) {
    co_await host::WaitSeconds{0.5f};
    if (g) g->SetActive(false);
}

// An unknown name leaves the net in its present pose.
void GameManager::HandleSafetyNetAnimations(const std::string& type) {
    if (type == "Hide") PoseSafetyNet(NetPose::Hide);
    else if (type == "Show") PoseSafetyNet(NetPose::Show);
    else if (type == "Bounce") PoseSafetyNet(NetPose::Bounce);
}

// The enum's numbers are the animator's state numbers, so reordering NetPose changes which pose is
// shown.
void GameManager::PoseSafetyNet(NetPose pose) { SetAnimState(playfieldView.safetyNetAnimator, static_cast<int>(pose)); }

void GameManager::SafetyNetUsed() {
    // StartRun arms the net again only when the run is not a continue, so a run continued after a
    // save goes on without it.
    state.safetyNetActive = false;  // one save per run
    PoseSafetyNet(NetPose::Bounce);
    // The save is a point the player did not make: say so, or the score just rises.
    ShowPopUpMessage(kSafetyNetSaveMessage, 2.0f);
    host_.events.Emit(rally::SafetyNetUsed{});
    host_.sequencer.Start("SafetyNetSounds", SafetyNetSounds());
}

host::Sequence GameManager::SafetyNetSounds() {
    AudioManager& audio = *AudioManager::instance;
    audio.PlayRequestedClip(audio.safetyNetSound1, 1.0f);
    co_await host::WaitSeconds{0.25f};
    audio.PlayRequestedClip(audio.safetyNetSound2, 1.0f);
}

void GameManager::RegisterMessages(host::Registrar& r) {
    TR_METHOD(r, ShowPopUpMessage);
    // Registered by hand to stop a running wait first, as ShowPopUpMessage does.
    r.Method("PopUp", [this] {
        host_.sequencer.Stop("PopUp");
        host_.sequencer.Start("PopUp", PopUp());
    });
    TR_ORDER(r, host_.sequencer, SafetyNetSounds);
    TR_ORDER(r, host_.sequencer, DisableHintAfterDelay);
    r.Op("DisableAfter", [this](const std::vector<host::Arg>& args, std::string& error) {
        host::SceneObject* g = host_.scene.Find(args[0].text);
        // An unknown name reports an error and starts no sequence.
        if (!g) error = "no scene object named '" + args[0].text + "'";
        else host_.sequencer.Start("DisableAfter", DisableAfter(g));
        return host::Value();
    }, 1);
    TR_METHOD(r, HandleSafetyNetAnimations);
    TR_METHOD(r, SafetyNetUsed);
}
