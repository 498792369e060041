// Every authored clip of the game in one table: which object (by name pattern or shape), what
// drives it (its "State", a clip, a trigger, the figure's state, or always), and the pose.
#include "Animation.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

constexpr float kPi = 3.14159265f;

enum class Drive {
    State,        // the object's own "State": ease to the row's pose in `seconds`
    FigureState,  // the figure body's "State" (parts and hands of a figure): ease likewise
    StateWave,    // a loop while the figure body (or the object) is in `state`
    Clip,         // a one-shot after the named clip plays
    Trigger,      // a one-shot after the named trigger fires
    Always,       // a loop
};

enum class Curve {
    Ease,   // State rows
    Pulse,  // one-shots: up to the pose and back (sine arch)
    Decay,  // one-shots: the pose at once, fading to nothing
    Wave,   // loops: the pose times sin(2 pi f t + phase)
    Hold,   // one-shots: progress only (the shape draws the effect)
};

struct Row {
    const char* match;  // object name ('*' is any run of characters) or "shape:NAME"
    Drive drive;
    int state;          // for state drives; -1 any
    const char* name;   // clip or trigger
    Curve curve;
    float seconds;      // transition or one-shot length; loops: frequency in Hz
    Pose pose;
    bool opensHidden = false;  // a freshly shown object starts from nothing (alpha 0, scale 0.85)
    float phase = 0.0f;
};

Pose P(Vec2 offset, Vec2 scale = {1, 1}, float rotation = 0, float alpha = 1, float glow = 0) {
    Pose p;
    p.offset = offset;
    p.scale = scale;
    p.rotation = rotation;
    p.alpha = alpha;
    p.glow = glow;
    return p;
}
const Pose kNone = P({});
const Pose kGone = P({}, {0.85f, 0.85f}, 0, 0);

const Row kRows[] = {
    // Pop-up screens: shown at 0 (opening from nothing), closing at 1 in the half second the
    // closing sequences wait.
    {"*Screen", Drive::State, 0, "", Curve::Ease, 0.28f, kNone, true},
    {"*Screen", Drive::State, 1, "", Curve::Ease, 0.4f, kGone},
    {"*Holder", Drive::State, 0, "", Curve::Ease, 0.28f, kNone, true},
    {"*Holder", Drive::State, 1, "", Curve::Ease, 0.4f, kGone},
    // The screen transition: 1 lays a veil over the world, 0 lifts it.
    {"ScreenTransition", Drive::State, 0, "", Curve::Ease, 0.35f, P({}, {1, 1}, 0, 1, 0)},
    {"ScreenTransition", Drive::State, 1, "", Curve::Ease, 0.35f, P({}, {1, 1}, 0, 1, 0.6f)},
    // The top bar tucks away during play.
    {"TopBar", Drive::State, 0, "", Curve::Ease, 0.35f, kNone},
    {"TopBar", Drive::State, 1, "", Curve::Ease, 0.35f, P({0, 170}, {1, 1}, 0, 0)},
    // The pop-up message: 1 shown, 0 hidden.
    {"PopUp", Drive::State, 0, "", Curve::Ease, 0.2f, P({}, {0.8f, 0.8f}, 0, 0)},
    {"PopUp", Drive::State, 1, "", Curve::Ease, 0.18f, kNone},
    // Hint and hold guide: fade in when shown, 1 fades them out.
    {"IngameHint", Drive::State, 0, "", Curve::Ease, 0.3f, kNone, true},
    {"IngameHint", Drive::State, 1, "", Curve::Ease, 0.5f, P({0, -20}, {1, 1}, 0, 0)},
    {"HoldGuide", Drive::State, 0, "", Curve::Ease, 0.3f, kNone, true},
    {"HoldGuide", Drive::State, 1, "", Curve::Ease, 0.5f, P({0, -20}, {1, 1}, 0, 0)},
    // End-screen reward frames light up while their number rolls.
    {"*Frame", Drive::State, 0, "", Curve::Ease, 0.15f, kNone},
    {"*Frame", Drive::State, 1, "", Curve::Ease, 0.12f, P({}, {1.1f, 1.1f}, 0, 1, 1)},
    // The in-play score pulses at every point.
    {"ScoreText", Drive::Clip, -1, "Pulse", Curve::Pulse, 0.3f, P({}, {1.35f, 1.35f})},
    {"LoseLifeMarker", Drive::State, 0, "", Curve::Ease, 0.35f, kNone, true},
    {"PlayButton", Drive::Always, -1, "", Curve::Wave, 0.8f, P({}, {0.035f, 0.035f})},
    {"EndScreenCrown", Drive::Always, -1, "", Curve::Wave, 0.5f, P({}, {0, 0}, 4)},

    // The table's size: 0 normal, 1 large, 2 small (widths 2, 3, 1.5).
    {"Table", Drive::State, 0, "", Curve::Ease, 0.35f, kNone},
    {"Table", Drive::State, 1, "", Curve::Ease, 0.35f, P({}, {1.5f, 1})},
    {"Table", Drive::State, 2, "", Curve::Ease, 0.35f, P({}, {0.75f, 1})},
    {"*SideFlash", Drive::Clip, -1, "Flash", Curve::Decay, 0.4f, P({}, {1, 1}, 0, 1, 0.55f)},
    {"AroundTheNet", Drive::Clip, -1, "", Curve::Decay, 0.9f, P({}, {1, 1}, 0, 1, 1)},
    // Swipe guide: 1 shown while a swipe is dragged.
    {"SwipeGuide", Drive::State, 0, "", Curve::Ease, 0.1f, P({}, {1, 1}, 0, 0)},
    {"SwipeGuide", Drive::State, 1, "", Curve::Ease, 0.06f, kNone},
    {"MoveEffect", Drive::Clip, -1, "Marker", Curve::Hold, 0.45f, kNone},
    // The safety net: 0 hidden, 1 shown, 2 the bounce of a save.
    {"SafetyNet", Drive::State, 0, "", Curve::Ease, 0.3f, P({0, -0.3f}, {1, 1}, 0, 0)},
    {"SafetyNet", Drive::State, 1, "", Curve::Ease, 0.3f, kNone},
    {"SafetyNet", Drive::State, 2, "", Curve::Ease, 0.6f, P({}, {1, 1}, 0, 0.35f)},
    {"SafetyNet", Drive::StateWave, 2, "", Curve::Wave, 6.0f, P({}, {0, 0.5f})},
    // Unlock cards stacked: 11 and 1 the front, 12 and 2 next behind, 0 and 3 waiting, 100 gone.
    {"shape:card", Drive::State, 11, "", Curve::Ease, 0.35f, kNone, true},
    {"shape:card", Drive::State, 1, "", Curve::Ease, 0.3f, kNone},
    {"shape:card", Drive::State, 12, "", Curve::Ease, 0.35f, P({0, 26}, {0.93f, 0.93f}, 0, 0.9f), true},
    {"shape:card", Drive::State, 2, "", Curve::Ease, 0.3f, P({0, 26}, {0.93f, 0.93f}, 0, 0.9f)},
    {"shape:card", Drive::State, 0, "", Curve::Ease, 0.3f, P({0, 48}, {0.86f, 0.86f}, 0, 0.6f)},
    {"shape:card", Drive::State, 3, "", Curve::Ease, 0.3f, P({0, 48}, {0.86f, 0.86f}, 0, 0.6f)},
    {"shape:card", Drive::State, 100, "", Curve::Ease, 0.35f, P({-520, 60}, {0.9f, 0.9f}, 18, 0)},
    // Progress pips: 1 is the card in front.
    {"shape:pip", Drive::State, 0, "", Curve::Ease, 0.2f, P({}, {1, 1}, 0, 0.4f)},
    {"shape:pip", Drive::State, 1, "", Curve::Ease, 0.2f, P({}, {1.45f, 1.45f})},
    {"shape:particles", Drive::Clip, -1, "", Curve::Hold, 0.6f, kNone},
    {"shape:fire", Drive::Clip, -1, "", Curve::Hold, 0.5f, kNone},
    {"shape:eyes", Drive::Clip, -1, "Blink", Curve::Hold, 0.16f, kNone},

    // Figures. Body "State": 0 idle, 1 walk, 2 aim (swing for the opponent), 3 dash, 5 racket break.
    {"*Body", Drive::State, 0, "", Curve::Ease, 0.15f, kNone},
    {"*Body", Drive::State, 1, "", Curve::Ease, 0.15f, kNone},
    {"*Body", Drive::State, 2, "", Curve::Ease, 0.12f, P({0, -0.03f}, {1.04f, 0.96f}, 6)},
    {"*Body", Drive::State, 3, "", Curve::Ease, 0.08f, P({0, -0.02f}, {1.12f, 0.9f}, 14)},
    {"*Body", Drive::State, 5, "", Curve::Ease, 0.3f, P({0, -0.06f}, {1.05f, 0.9f}, -8)},
    {"*Body", Drive::StateWave, 0, "", Curve::Wave, 0.9f, P({0, 0.012f}, {0.01f, -0.012f})},
    {"*Body", Drive::StateWave, 1, "", Curve::Wave, 3.2f, P({0, 0.035f}, {0, 0}, 4)},
    {"*Body", Drive::StateWave, 3, "", Curve::Wave, 6.0f, P({0, 0.03f})},
    {"*Leg1*", Drive::StateWave, 1, "", Curve::Wave, 3.2f, P({0, 0.07f})},
    {"*Leg2*", Drive::StateWave, 1, "", Curve::Wave, 3.2f, P({0, 0.07f}), false, 0.5f},
    {"*Leg1*", Drive::StateWave, 3, "", Curve::Wave, 6.0f, P({0, 0.09f})},
    {"*Leg2*", Drive::StateWave, 3, "", Curve::Wave, 6.0f, P({0, 0.09f}), false, 0.5f},
    {"*Hands", Drive::FigureState, 0, "", Curve::Ease, 0.15f, kNone},
    {"*Hands", Drive::FigureState, 1, "", Curve::Ease, 0.15f, P({0, 0.02f}, {1, 1}, -10)},
    {"*Hands", Drive::FigureState, 2, "", Curve::Ease, 0.12f, P({0.06f, 0.08f}, {1, 1}, -40)},
    {"*Hands", Drive::FigureState, 3, "", Curve::Ease, 0.1f, P({0, 0.04f}, {1, 1}, -25)},
    {"*Hands", Drive::FigureState, 5, "", Curve::Ease, 0.6f, P({-0.2f, -0.35f}, {0.8f, 0.8f}, 120, 0)},
    {"*Hands", Drive::StateWave, 1, "", Curve::Wave, 3.2f, P({0, 0.025f}, {0, 0}, 6)},
    {"*Hands", Drive::Trigger, -1, "Hit", Curve::Pulse, 0.26f, P({-0.04f, 0.04f}, {1.1f, 1.1f}, 95)},
    {"*Hands", Drive::Trigger, -1, "Break", Curve::Decay, 0.4f, P({0.05f, 0}, {1.2f, 1.2f}, 0)},
    {"Robot", Drive::Always, -1, "", Curve::Wave, 0.7f, P({0, 0.05f})},
};

float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // ease-out cubic
}

bool Matches(const Row& row, const host::SceneObject& o) {
    const std::string m = row.match;
    if (m.rfind("shape:", 0) == 0) return o.shape == m.substr(6);
    return MatchName(row.match, o.name);
}

Pose Scaled(const Pose& p, float k) {
    Pose out;
    out.offset = p.offset * k;
    out.scale = {1.0f + p.scale.x * k, 1.0f + p.scale.y * k};
    out.rotation = p.rotation * k;
    return out;
}

}  // namespace

bool MatchName(const char* pattern, const std::string& name) {
    // Iterative glob with '*'.
    const char* s = name.c_str();
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        if (*pattern == '*') { star = pattern++; resume = s; }
        else if (*pattern == *s) { ++pattern; ++s; }
        else if (star) { pattern = star + 1; s = ++resume; }
        else return false;
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

Pose Pose::Then(const Pose& o) const {
    Pose p;
    p.offset = offset + o.offset;
    p.scale = {scale.x * o.scale.x, scale.y * o.scale.y};
    p.rotation = rotation + o.rotation;
    p.alpha = alpha * o.alpha;
    p.glow = std::max(glow, o.glow);
    p.progress = o.progress >= 0.0f ? o.progress : progress;
    return p;
}

Pose Pose::Lerp(const Pose& a, const Pose& b, float t) {
    Pose p;
    p.offset = host::Lerp(a.offset, b.offset, t);
    p.scale = host::Lerp(a.scale, b.scale, t);
    p.rotation = host::Lerp(a.rotation, b.rotation, t);
    p.alpha = host::Lerp(a.alpha, b.alpha, t);
    p.glow = host::Lerp(a.glow, b.glow, t);
    return p;
}

const host::Animator* FigureAnimator(const host::SceneObject& o) {
    for (const host::SceneObject* a = &o; a; a = a->Parent()) {
        if (a->shape == "figure" && a->animator) return &*a->animator;
        for (const host::SceneObject* c : a->Children())
            if (c->shape == "figure" && c->animator) return &*c->animator;
    }
    return nullptr;
}

Pose Animations::Evaluate(const host::SceneObject& o, double now, bool shownLastFrame) {
    Memory& m = memory_[&o];
    if (!m.resolved) {
        for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i)
            if (Matches(kRows[i], o)) m.rows.push_back(i);
        m.resolved = true;
    }
    if (m.rows.empty()) return kNone;

    const host::Animator* own = o.animator ? &*o.animator : nullptr;
    const host::Animator* figure = nullptr;
    bool figureLooked = false;
    auto Figure = [&]() {
        if (!figureLooked) { figure = FigureAnimator(o); figureLooked = true; }
        return figure;
    };

    // The eased state pose: one row per state, own state or the figure's.
    const Row* stateRow = nullptr;
    int state = 0;
    double changedAt = now;
    for (int i : m.rows) {
        const Row& r = kRows[i];
        if (r.drive != Drive::State && r.drive != Drive::FigureState) continue;
        const host::Animator* a = r.drive == Drive::State ? own : Figure();
        if (!a) continue;
        // The animator changed `elapsed` seconds ago, possibly before this drawing.
        if (r.state == a->state) { stateRow = &r; state = a->state; changedAt = now - a->elapsed; break; }
    }
    Pose pose = kNone;
    if (stateRow) {
        if (!shownLastFrame) {
            m.from = stateRow->opensHidden ? kGone : stateRow->pose;
            m.state = state;
            m.stateStart = now;
        } else if (state != m.state) {
            m.from = m.current;
            m.state = state;
            m.stateStart = std::max(changedAt, m.stateStart);
        }
        const float t = Ease(static_cast<float>((now - m.stateStart) / std::max(stateRow->seconds, 1e-3f)));
        m.current = Pose::Lerp(m.from, stateRow->pose, t);
        pose = m.current;
    }

    // One-shots and loops on top. A clip or trigger started `elapsed` ago (nothing has changed since).
    if (own && own->clipPlays != m.clipPlays) {
        m.clipPlays = own->clipPlays;
        m.clipStart = now - own->elapsed;
    }
    if (own && own->triggers.size() != m.triggers) {
        m.triggers = own->triggers.size();
        m.triggerStart = now - own->elapsed;
        m.lastTrigger = own->triggers.empty() ? "" : own->triggers.back();
    }
    for (int i : m.rows) {
        const Row& r = kRows[i];
        float p = -1.0f;
        if (r.drive == Drive::Clip && own && own->clipPlaying && (!*r.name || own->clip == r.name))
            p = static_cast<float>((now - m.clipStart) / r.seconds);
        else if (r.drive == Drive::Trigger && m.lastTrigger == r.name)
            p = static_cast<float>((now - m.triggerStart) / r.seconds);
        if (r.drive == Drive::Clip || r.drive == Drive::Trigger) {
            if (p < 0.0f || p > 1.0f) continue;
            Pose shot = kNone;
            if (r.curve == Curve::Pulse) shot = Pose::Lerp(kNone, r.pose, std::sin(kPi * p));
            else if (r.curve == Curve::Decay) shot = Pose::Lerp(kNone, r.pose, 1.0f - p);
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
        const float w = std::sin(2.0f * kPi * (r.seconds * static_cast<float>(now) + r.phase));
        pose = pose.Then(Scaled(r.pose, w));
    }
    return pose;
}

}  // namespace desktop
