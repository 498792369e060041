// Plays the scene's clips: eases between state poses, layers one-shots and loops on top.
#include "Animation.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace desktop {

namespace {

constexpr float kPi = 3.14159265f;

using scene::Clip;
using scene::Curve;
using scene::Drive;

const Pose kNone{};

// Clamping lets callers pass elapsed time over duration unchecked: past the end it stays at 1.
// Halfway, 0.5 gives 1 - 0.125 = 0.875.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // ease-out cubic
}

// Here p.scale is a swing around 1, not a full scale: 0.05 with k = -1 gives 0.95. Loops use this;
// one-shots lerp to a full pose instead.
Pose Scaled(const Pose& p, float k) {
    Pose out;
    out.offset = p.offset * k;
    out.scale = {1.0f + p.scale.x * k, 1.0f + p.scale.y * k};
    out.rotation = p.rotation * k;
    return out;
}

// The text of the object or of the first child that has one: a reward tile's number.
std::string NumberUnder(const host::SceneObject& o) {
    // The object's own text wins even when empty. Otherwise direct children that are switched on
    // are tried in order, and no text at all gives an empty string.
    if (o.text) return o.text->text;
    for (const host::SceneObject* c : o.Children())
        if (c->text && c->ActiveSelf()) return c->text->text;
    return {};
}

}  // namespace

// Each level tries the object, then its children, before going up, so a part finds a figure that
// is its sibling. Null when no level has one.
const host::Animator* FigureAnimator(const host::SceneObject& o) {
    for (const host::SceneObject* a = &o; a; a = a->Parent()) {
        if (a->shape == "figure" && a->animator) return &*a->animator;
        for (const host::SceneObject* c : a->Children())
            if (c->shape == "figure" && c->animator) return &*c->animator;
    }
    return nullptr;
}

// Builds the pose in layers: the eased state pose first, then each running one-shot and loop
// applied with Then in clip order. Memory is keyed by the object's address, so Forget must be
// called when a scene is replaced, or a new object at an old address would inherit its clips and
// timing.
Pose Animations::Evaluate(const host::Scene& scene, const host::SceneObject& o, double now, bool shownLastFrame) {
    Memory& m = memory_[&o];
    // The flag, not an empty list, marks the lookup as done, so objects without clips are not
    // looked up again each frame.
    if (!m.resolved) {
        m.clips = scene::ClipsOf(scene, o);
        m.resolved = true;
    }
    if (m.clips.empty()) return kNone;

    const host::Animator* own = o.animator ? &*o.animator : nullptr;
    const host::Animator* figure = nullptr;
    bool figureLooked = false;
    auto Figure = [&]() {
        // A separate flag keeps a search that found nothing from being repeated for every clip.
        if (!figureLooked) { figure = FigureAnimator(o); figureLooked = true; }
        return figure;
    };

    // The eased state pose: one row per state, own state or the figure's.
    const Clip* stateClip = nullptr;
    int state = 0;
    double changedAt = now;
    // The first row that matches wins, so the order of the clips is their priority. A row skipped
    // for a zero lets a later one match.
    for (const scene::ClipUse& use : m.clips) {
        const Clip& r = *use.clip;
        if (r.drive != Drive::State && r.drive != Drive::FigureState && r.drive != Drive::LeaderState &&
            r.drive != Drive::ParentState)
            continue;
        const host::Animator* a = r.drive == Drive::FigureState ? Figure()
                                  : use.driver && use.driver->animator ? &*use.driver->animator
                                                                      : nullptr;
        if (!a || r.state != a->state) continue;
        if (r.quietAtZero && NumberUnder(o) == "0") continue;
        // The animator changed `elapsed` seconds ago, possibly before this drawing.
        stateClip = &r;
        state = a->state;
        changedAt = now - a->Elapsed();
        break;
    }
    Pose pose = kNone;
    if (stateClip) {
        // A freshly shown object either opens from the hidden pose or stands at its target at
        // once, since from and target are then equal.
        if (!shownLastFrame) {
            m.from = stateClip->opensHidden ? scene::kHiddenPose : stateClip->pose;
            m.state = state;
            m.stateStart = now;
        } else if (state != m.state) {
            // Starting from the last computed pose keeps an interrupted transition from jumping.
            // The start is dated back to the animator's change, but not before the previous
            // transition's start.
            m.from = m.current;
            m.state = state;
            m.stateStart = std::max(changedAt, m.stateStart);
        }
        // The floor avoids dividing by zero for a clip of no length. At 0.1 s into a 0.4 s clip,
        // 0.25 eases to about 0.58.
        const float t = Ease(static_cast<float>((now - m.stateStart) / std::max(stateClip->seconds, 1e-3f)));
        m.current = Pose::Lerp(m.from, stateClip->pose, t);
        pose = m.current;
        if (stateClip->curve == Curve::Hold) {
            // Progress is linear and counts from the animator's change, not from when the object
            // was shown.
            const float since = static_cast<float>((now - changedAt) / std::max(stateClip->seconds, 1e-3f));
            if (since <= 1.0f) pose.progress = std::max(since, 0.0f);
        }
    }

    // One-shots and loops on top. A clip or trigger started `elapsed` ago (nothing has changed since).
    if (own && own->clipPlays != m.clipPlays) {
        m.clipPlays = own->clipPlays;
        m.clipStart = now - own->Elapsed();
    }
    if (own && own->triggersFired != m.triggers) {
        m.triggers = own->triggersFired;
        m.triggerStart = now - own->Elapsed();
        m.lastTrigger = own->lastTrigger;
    }
    for (const scene::ClipUse& use : m.clips) {
        const Clip& r = *use.clip;
        // Negative means not playing and is dropped below. A clip row with an empty name matches
        // whichever clip plays.
        float p = -1.0f;
        if (r.drive == Drive::Clip && own && own->clipPlaying && (!*r.name || own->clip == r.name))
            p = static_cast<float>((now - m.clipStart) / r.seconds);
        else if (r.drive == Drive::Trigger && m.lastTrigger == r.name)
            p = static_cast<float>((now - m.triggerStart) / r.seconds);
        if (r.drive == Drive::Clip || r.drive == Drive::Trigger) {
            if (r.curve == Curve::Travel && p > 1.0f) p = 1.0f;  // stays there until it is hidden
            if (p < 0.0f || p > 1.0f) continue;
            // Pulse peaks at p = 0.5 and returns to rest, Decay starts at the full pose and fades,
            // Travel eases towards it. Other curves add nothing but their progress.
            Pose shot = kNone;
            if (r.curve == Curve::Pulse) shot = Pose::Lerp(kNone, r.pose, std::sin(kPi * p));
            else if (r.curve == Curve::Decay) shot = Pose::Lerp(kNone, r.pose, 1.0f - p);
            else if (r.curve == Curve::Travel) shot = Pose::Lerp(kNone, r.pose, Ease(p));
            shot.progress = p;
            pose = pose.Then(shot);
            continue;
        }
        if (r.drive == Drive::StateWave) {
            // Parts and hands follow the figure body; anything with its own picture follows itself.
            const host::Animator* a = own && !o.shape.empty() ? own : Figure();
            if (!a || a->state != r.state) continue;
        } else if (r.drive != Drive::Always) {
            continue;
        }
        // For loops r.seconds multiplies time, so it acts as cycles per second, and phase is in
        // cycles too: 0.5 at now = 1 with phase 0.25 gives 0.75 of a turn, w = -1.
        const float w = std::sin(2.0f * kPi * (r.seconds * static_cast<float>(now) + r.phase));
        pose = pose.Then(Scaled(r.pose, w));
    }
    return pose;
}

}  // namespace desktop
