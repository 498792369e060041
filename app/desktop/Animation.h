#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "host/SceneObject.h"

namespace desktop {

using host::Vec2;

// What an animation does to an object (and everything under it) this frame.
struct Pose {
    Vec2 offset{};          // added to the position, in the parent's units
    Vec2 scale{1.0f, 1.0f}; // multiplies the scale
    float rotation = 0.0f;  // degrees added
    float alpha = 1.0f;     // multiplies the opacity of the subtree
    float glow = 0.0f;      // shape-specific intensity: a flash, a veil, a highlight
    float progress = -1.0f; // 0..1 through a playing one-shot clip, else -1

    Pose Then(const Pose& o) const;  // both applied
    static Pose Lerp(const Pose& a, const Pose& b, float t);
};

// Small authored clips, driven by the animators' "State", triggers and clips, in one table
// (Animation.cpp). The memory keeps where each object's transition started.
class Animations {
public:
    // The pose of `o` at game time `now` (seconds). `shownLastFrame` says whether it was drawn
    // on the previous frame: a freshly shown object plays its opening.
    Pose Evaluate(const host::SceneObject& o, double now, bool shownLastFrame);
    void Forget() { memory_.clear(); }

private:
    struct Memory {
        std::vector<int> rows;  // rows of the table that match this object
        bool resolved = false;
        int state = 0;
        double stateStart = 0.0;
        Pose from, current;
        int clipPlays = -1;
        double clipStart = -1e9;
        size_t triggers = 0;
        double triggerStart = -1e9;
        std::string lastTrigger;
    };
    std::unordered_map<const host::SceneObject*, Memory> memory_;
};

// How the "State" of the figure body drives its parts: found on the nearest figure up the tree.
const host::Animator* FigureAnimator(const host::SceneObject& o);

bool MatchName(const char* pattern, const std::string& name);

}  // namespace desktop
