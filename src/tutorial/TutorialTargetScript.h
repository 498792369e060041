#pragma once
#include <string>

#include "host/Host.h"

// One target area of the lesson: a spot to walk to, or a spot to shoot the ball at.
class TutorialTargetScript {
public:
    bool used = false;
    std::string type;  // "MoveTarget", "ShootTarget" or "DashShotTarget"
    host::SceneObject* animaattori = nullptr;
    bool bounced = false;

    TutorialTargetScript(host::Host& host, host::SceneObject* object, std::string targetType);

    host::SceneObject* Object() const { return object_; }

    // Another object's area entered this target's area.
    void OnTriggerEnter(const host::SceneObject& other);
    // Every frame while shown: a hit shot target sends the ball back once it has passed.
    void Update();
    host::Sequence DealWithShootTarget();

    // Under its object's name: "TutorialTargetScript.MoveTarget3.used".
    void Register(host::Registry& registry) {
        host::Registrar r(registry, "TutorialTargetScript." + object_->name);
        TR_FIELDS(r, used, type, animaattori, bounced);
    }

private:
    host::Host& host_;
    host::SceneObject* object_;
};
