/*
 * Turns contact with a lesson target into tutorial progress. A walking target advances the phase
 * at once; a hit shot target starts a sequence that advances it later, while Update watches the
 * ball and sends it back. The used and bounced flags carry that state between the trigger and the
 * frames after it.
 */
#include "tutorial/TutorialTargetScript.h"

#include "tutorial/TutorialManager.h"
#include "progress/AudioManager.h"
#include "rally/BallScript.h"

TutorialTargetScript::TutorialTargetScript(host::Host& host, host::SceneObject* object, std::string targetType)
    : type(std::move(targetType)), animaattori(object), host_(host), object_(object) {}

void TutorialTargetScript::OnTriggerEnter(const host::SceneObject& other) {
    // Without this, a second overlap with the same target would advance the lesson twice.
    if (used) return;
    if (type == "MoveTarget") {
        if (other.tag != "PlayerCollectingArea") return;
        used = true;
        TutorialManager::instance->NextTutorialPhase();
        return;
    }
    if ((type == "ShootTarget" || type == "DashShotTarget") && other.tag == "Ball") {
        bounced = false;
        used = true;
        host_.sequencer.Start("DealWithShootTarget", DealWithShootTarget());
        AudioManager& audio = *AudioManager::instance;
        audio.PlayRequestedClip(audio.shootTargetSound, 1.0f);
        if (animaattori && animaattori->animator) animaattori->animator->SetState(3);
    }
}

void TutorialTargetScript::Update() {
    // The flags first: most frames no target is in use, and they cost less than the name.
    if (!used || bounced || type == "MoveTarget" || !object_->ActiveInHierarchy()) return;
    BallScript& ball = *BallScript::instance;
    if (ball.ballObject->localPosition.y < object_->WorldPosition().y) return;
    // Set so that later frames return early; otherwise each frame with the ball above would bounce
    // it again.
    bounced = true;
    ball.BounceBack();
}

host::Sequence TutorialTargetScript::DealWithShootTarget() {
    co_await host::WaitSeconds{0.5f};
    TutorialManager::instance->NextTutorialPhase();
}
