#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "host/SceneObject.h"
#include "scene/Clips.h"

namespace desktop {

using host::Vec2;

using scene::Pose;

// Plays the scene's clips (scene/Clips.h), driven by the animators' "State", triggers and clips.
// The memory keeps where each object's transition started.
class Animations {
public:
    // The pose of `o` at game time `now` (seconds). `shownLastFrame` says whether it was drawn
    // on the previous frame: a freshly shown object plays its opening.
    Pose Evaluate(const host::Scene& scene, const host::SceneObject& o, double now, bool shownLastFrame);
    void Forget() { memory_.clear(); }

private:
    struct Memory {
        std::vector<scene::ClipUse> clips;  // the object's clips, looked up once
        bool resolved = false;
        int state = 0;
        double stateStart = 0.0;
        Pose from, current;
        int clipPlays = -1;
        double clipStart = -1e9;
        uint64_t triggers = 0;
        double triggerStart = -1e9;
        std::string lastTrigger;
    };
    std::unordered_map<const host::SceneObject*, Memory> memory_;
};

// How the "State" of the figure body drives its parts: found on the nearest figure up the tree.
const host::Animator* FigureAnimator(const host::SceneObject& o);

}  // namespace desktop
