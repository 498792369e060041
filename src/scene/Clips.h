#pragma once
#include <string>
#include <vector>

#include "host/SceneObject.h"

// How the scene's objects move and which extras their pictures get, as data the front end
// interprets: a new screen adds rows here, never names in the window's code.
namespace scene {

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

enum class Drive {
    State,        // the object's own "State": ease to the clip's pose in `seconds`
    FigureState,  // the figure body's "State" (parts and hands of a figure): ease likewise
    LeaderState,  // the "State" of the object named `name`: ease likewise
    ParentState,  // the "State" of the object's parent (a pool copy's part): ease likewise
    StateWave,    // a loop while the figure body (or the object) is in `state`
    Clip,         // a one-shot after the named clip plays
    Trigger,      // a one-shot after the named trigger fires
    Always,       // a loop
};

enum class Curve {
    Ease,   // State clips
    Pulse,  // one-shots: up to the pose and back (sine arch)
    Decay,  // one-shots: the pose at once, fading to nothing
    Wave,   // loops: the pose times sin(2 pi f t + phase)
    Hold,   // one-shots, and states since they began: progress only (the shape draws the effect)
    Travel, // one-shots: from where it rests to the pose, easing out
};

struct Clip {
    Drive drive;
    int state;          // for state drives; -1 any
    const char* name;   // clip or trigger ("" any clip); the leader of LeaderState
    Curve curve;
    float seconds;      // transition or one-shot length; loops: frequency in Hz
    Pose pose;          // loops: the amplitude, its scale a change (0 keeps the size)
    bool opensHidden = false;  // a freshly shown object starts from nothing (see kHiddenPose)
    float phase = 0.0f;
    bool quietAtZero = false;  // a state clip skipped while the number under the object reads "0"
};

// Where an object that opens hidden starts from.
extern const Pose kHiddenPose;

// The clips of `o`, in the order they apply (state clips: the first that matches wins), each
// with the object whose animator drives it.
struct ClipUse {
    const Clip* clip;
    const host::SceneObject* driver;  // `o` itself, or a LeaderState clip's leader (may be null)
};
std::vector<ClipUse> ClipsOf(const host::Scene& scene, const host::SceneObject& o);

// Extras a shape's picture adds for particular objects.
struct DrawHints {
    bool cheekLight = false;  // a round head gets a little light on the cheek
    bool fitWidth = false;    // a bar drawn smaller, from its top edge, when the canvas is narrower
};
DrawHints DrawHintsOf(const host::SceneObject& o);

// Every name pattern the tables above use, so a check can keep them out of the front end.
std::vector<const char*> NamePatterns();

bool MatchName(const char* pattern, const std::string& name);  // '*' is any run of characters

}  // namespace scene
