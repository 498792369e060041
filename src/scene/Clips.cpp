// Every authored clip of the game in one table: which object (by name pattern or shape), what
// drives it (its "State", a clip, a trigger, the figure's state, or always), and the pose.
#include "scene/Clips.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace scene {

namespace {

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

// A loop's amplitude: the offset, the change of scale (0 keeps it) and the rotation at the wave's peak.
Pose W(Vec2 offset, Vec2 scaleChange = {0, 0}, float rotation = 0) {
    Pose p;
    p.offset = offset;
    p.scale = scaleChange;
    p.rotation = rotation;
    return p;
}

}  // namespace

const Pose kHiddenPose = P({}, {0.85f, 0.85f}, 0, 0);  // before the table that copies it

namespace {

struct Row {
    const char* match;  // object name pattern or "shape:NAME"
    Clip clip;
};

const Row kRows[] = {
    // Pop-up screens: shown at 0 (opening from nothing), closing at 1 in the half second the
    // closing sequences wait.
    {"*Screen", {Drive::State, 0, "", Curve::Ease, 0.28f, kNone, true}},
    {"*Screen", {Drive::State, 1, "", Curve::Ease, 0.4f, kHiddenPose}},
    {"*Holder", {Drive::State, 0, "", Curve::Ease, 0.28f, kNone, true}},
    {"*Holder", {Drive::State, 1, "", Curve::Ease, 0.4f, kHiddenPose}},
    // The screen transition: 1 lays a veil over the world, 0 lifts it.
    {"ScreenTransition", {Drive::State, 0, "", Curve::Ease, 0.35f, P({}, {1, 1}, 0, 1, 0)}},
    {"ScreenTransition", {Drive::State, 1, "", Curve::Ease, 0.35f, P({}, {1, 1}, 0, 1, 0.6f)}},
    // The in-play screen (the big score) shows only while the top bar is tucked away, so it
    // never pokes out below the bar over the end screen.
    // The reach ring lights (and the ball's shadow ring with it) while a swipe would hit.
    {"RangeRing", {Drive::State, 0, "", Curve::Ease, 0.12f, kNone}},
    {"RangeRing", {Drive::State, 1, "", Curve::Ease, 0.06f, P({}, {1.06f, 1.06f}, 0, 1, 1.0f)}},
    {"BallRangeRing", {Drive::LeaderState, 0, "RangeRing", Curve::Ease, 0.12f, kNone}},
    {"BallRangeRing", {Drive::LeaderState, 1, "RangeRing", Curve::Ease, 0.06f, P({}, {1.3f, 1.3f}, 0, 1, 1.0f)}},
    // A gift's bubble, once collected (1), pops and is gone.
    {"RewardBubble", {Drive::State, 0, "", Curve::Ease, 0.2f, kNone}},
    {"RewardBubble", {Drive::State, 1, "", Curve::Ease, 0.25f, P({}, {1.35f, 1.35f}, 0, 0)}},
    // The lesson's walk targets: the one to reach breathes; a reached one (2) shrinks and dims.
    {"MoveTarget*", {Drive::State, 0, "", Curve::Ease, 0.2f, kNone}},
    {"MoveTarget*", {Drive::StateWave, 0, "", Curve::Wave, 1.4f, W({}, {0.12f, 0.12f})}},
    {"MoveTarget*", {Drive::State, 2, "", Curve::Ease, 0.35f, P({}, {0.55f, 0.55f}, 0, 0.3f)}},
    // A collected pick-up (its "State" 1) pops into sparks; an expired one (2) fades.
    {"PowerUpBurst", {Drive::ParentState, 1, "", Curve::Hold, 0.6f, kNone}},
    {"PowerUpBall", {Drive::ParentState, 1, "", Curve::Ease, 0.15f, P({}, {1.6f, 1.6f}, 0, 0)}},
    {"PowerUpBall", {Drive::ParentState, 2, "", Curve::Ease, 0.8f, P({}, {0.6f, 0.6f}, 0, 0)}},
    {"PowerUpSprite", {Drive::ParentState, 1, "", Curve::Ease, 0.15f, P({}, {1.6f, 1.6f}, 0, 0)}},
    {"PowerUpSprite", {Drive::ParentState, 2, "", Curve::Ease, 0.8f, P({}, {0.6f, 0.6f}, 0, 0)}},
    {"PowerUpRing", {Drive::ParentState, 1, "", Curve::Ease, 0.15f, P({}, {1.6f, 1.6f}, 0, 0)}},
    {"PowerUpRing", {Drive::ParentState, 2, "", Curve::Ease, 0.8f, P({}, {0.6f, 0.6f}, 0, 0)}},
    {"PowerUpGlow", {Drive::ParentState, 1, "", Curve::Ease, 0.15f, P({}, {1.6f, 1.6f}, 0, 0)}},
    {"PowerUpGlow", {Drive::ParentState, 2, "", Curve::Ease, 0.8f, P({}, {0.6f, 0.6f}, 0, 0)}},
    {"LandingMarker", {Drive::Always, -1, "", Curve::Wave, 2.0f, W({}, {0.12f, 0.12f})}},
    {"InGameScreen", {Drive::LeaderState, 0, "TopBar", Curve::Ease, 0.2f, P({}, {1, 1}, 0, 0)}},
    {"InGameScreen", {Drive::LeaderState, 1, "TopBar", Curve::Ease, 0.2f, kNone}},
    // The top bar tucks away during play.
    {"TopBar", {Drive::State, 0, "", Curve::Ease, 0.35f, kNone}},
    {"TopBar", {Drive::State, 1, "", Curve::Ease, 0.35f, P({0, 170}, {1, 1}, 0, 0)}},
    // The pop-up message: 1 shown, 0 hidden.
    {"PopUp", {Drive::State, 0, "", Curve::Ease, 0.2f, P({}, {0.8f, 0.8f}, 0, 0)}},
    {"PopUp", {Drive::State, 1, "", Curve::Ease, 0.18f, kNone}},
    // The leaderboard screen's tab marker slides under the selected view.
    {"LeaderboardTabMarker", {Drive::LeaderState, 1, "LeaderboardTitles", Curve::Ease, 0.2f, P({-170, 0})}},
    {"LeaderboardTabMarker", {Drive::LeaderState, 2, "LeaderboardTitles", Curve::Ease, 0.2f, kNone}},
    {"LeaderboardTabMarker", {Drive::LeaderState, 3, "LeaderboardTitles", Curve::Ease, 0.2f, P({170, 0})}},
    // Hint and hold guide: fade in when shown, 1 fades them out.
    {"IngameHint", {Drive::State, 0, "", Curve::Ease, 0.3f, kNone, true}},
    {"IngameHint", {Drive::State, 1, "", Curve::Ease, 0.5f, P({0, -20}, {1, 1}, 0, 0)}},
    {"HoldGuide", {Drive::State, 0, "", Curve::Ease, 0.3f, kNone, true}},
    {"HoldGuide", {Drive::State, 1, "", Curve::Ease, 0.5f, P({0, -20}, {1, 1}, 0, 0)}},
    // End-screen reward frames light up while their number rolls.
    {"*Frame", {Drive::State, 0, "", Curve::Ease, 0.15f, kNone}},
    {"*Frame", {Drive::State, 1, "", Curve::Ease, 0.12f, P({}, {1.1f, 1.1f}, 0, 1, 1), false, 0.0f, true}},
    // A coin or diamond pop leaves its counter into the screen, one of three ways, and fades.
    {"*AddAnim", {Drive::Clip, -1, "AddAnim1", Curve::Travel, 0.5f, P({-34, -64}, {0.7f, 0.7f}, -20, 0)}},
    {"*AddAnim", {Drive::Clip, -1, "AddAnim2", Curve::Travel, 0.5f, P({0, -76}, {0.7f, 0.7f}, 0, 0)}},
    {"*AddAnim", {Drive::Clip, -1, "AddAnim3", Curve::Travel, 0.5f, P({34, -64}, {0.7f, 0.7f}, 20, 0)}},
    // The in-play score pulses at every point.
    {"LivesNotification", {Drive::Clip, -1, "LifeBanner", Curve::Decay, 0.35f, P({0, 60}, {1, 1}, 0, 0)}},
    {"ScoreText", {Drive::Clip, -1, "Pulse", Curve::Pulse, 0.3f, P({}, {1.35f, 1.35f})}},
    {"LoseLifeMarker", {Drive::State, 0, "", Curve::Ease, 0.35f, kNone, true}},
    {"PlayButton", {Drive::Always, -1, "", Curve::Wave, 0.8f, W({}, {0.035f, 0.035f})}},
    // It steps aside under the menu's pop-ups (1) and is back as one starts closing (0).
    {"PlayButton", {Drive::State, 0, "", Curve::Ease, 0.25f, kNone}},
    {"PlayButton", {Drive::State, 1, "", Curve::Ease, 0.25f, kHiddenPose}},
    {"EndScreenCrown", {Drive::Always, -1, "", Curve::Wave, 0.5f, W({}, {0, 0}, 4)}},
    // The challenges' hands nudge toward what they point at; a refused claim shakes its panel.
    {"*ClaimGuideHand", {Drive::Always, -1, "", Curve::Wave, 1.6f, W({-8, 0})}},
    {"UnclaimedChallengesGuideHand", {Drive::Always, -1, "", Curve::Wave, 1.6f, W({0, -6})}},
    {"Challenge*Slot", {Drive::Trigger, -1, "Shake", Curve::Pulse, 0.3f, P({8, 0}, {1, 1}, 2)}},

    // The table's size: 0 normal, 1 large, 2 small (widths 2, 3, 1.5).
    {"Table", {Drive::State, 0, "", Curve::Ease, 0.35f, kNone}},
    {"Table", {Drive::State, 1, "", Curve::Ease, 0.35f, P({}, {1.5f, 1})}},
    {"Table", {Drive::State, 2, "", Curve::Ease, 0.35f, P({}, {0.75f, 1})}},
    {"*SideFlash", {Drive::Clip, -1, "Flash", Curve::Decay, 0.4f, P({}, {1, 1}, 0, 1, 0.55f)}},
    {"AroundTheNet", {Drive::Clip, -1, "", Curve::Decay, 0.9f, P({}, {1, 1}, 0, 1, 1)}},
    // Swipe guide: 1 shown while a swipe is dragged.
    {"SwipeGuide", {Drive::State, 0, "", Curve::Ease, 0.1f, P({}, {1, 1}, 0, 0)}},
    {"SwipeGuide", {Drive::State, 1, "", Curve::Ease, 0.06f, kNone}},
    {"MoveEffect", {Drive::Clip, -1, "Marker", Curve::Hold, 0.45f, kNone}},
    // The safety net: 0 hidden, 1 shown, 2 the bounce of a save.
    {"SafetyNet", {Drive::State, 0, "", Curve::Ease, 0.3f, P({0, -0.3f}, {1, 1}, 0, 0)}},
    {"SafetyNet", {Drive::State, 1, "", Curve::Ease, 0.3f, kNone}},
    {"SafetyNet", {Drive::State, 2, "", Curve::Ease, 0.6f, P({}, {1, 1}, 0, 0.35f)}},
    {"SafetyNet", {Drive::StateWave, 2, "", Curve::Wave, 6.0f, W({}, {0, 0.5f})}},
    // A ripple runs down a list as it opens, one element after another.
    {"ListElement", {Drive::Clip, -1, "ElementEntry", Curve::Pulse, 0.3f, P({0, 6}, {1.05f, 1.05f})}},
    // The menu figure glances at its racket now and then.
    {"MenuPlayer", {Drive::Trigger, -1, "Check1", Curve::Pulse, 0.5f, P({0, 6}, {1.05f, 1.05f}, 7)}},
    // Unlock cards stacked: 11 and 1 the front, 12 and 2 next behind, 0 and 3 waiting, 100 gone.
    {"UnlockCard", {Drive::State, 11, "", Curve::Ease, 0.35f, kNone, true}},
    {"UnlockCard", {Drive::State, 1, "", Curve::Ease, 0.3f, kNone}},
    {"UnlockCard", {Drive::State, 12, "", Curve::Ease, 0.35f, P({0, 26}, {0.93f, 0.93f}, 0, 0.9f), true}},
    {"UnlockCard", {Drive::State, 2, "", Curve::Ease, 0.3f, P({0, 26}, {0.93f, 0.93f}, 0, 0.9f)}},
    {"UnlockCard", {Drive::State, 0, "", Curve::Ease, 0.3f, P({0, 48}, {0.86f, 0.86f}, 0, 0.6f)}},
    {"UnlockCard", {Drive::State, 3, "", Curve::Ease, 0.3f, P({0, 48}, {0.86f, 0.86f}, 0, 0.6f)}},
    {"UnlockCard", {Drive::State, 100, "", Curve::Ease, 0.35f, P({-520, 60}, {0.9f, 0.9f}, 18, 0)}},
    {"UnlockScreenCategory", {Drive::Clip, -1, "CategoryIn", Curve::Pulse, 0.4f, P({}, {1.15f, 1.15f})}},
    // Progress dots: 1 is the card in front.
    {"UnlockDot", {Drive::State, 0, "", Curve::Ease, 0.2f, P({}, {1, 1}, 0, 0.4f)}},
    {"UnlockDot", {Drive::State, 1, "", Curve::Ease, 0.2f, P({}, {1.45f, 1.45f})}},
    // The end screen's corner reads "claim" while unlocks wait.
    {"MenuButtonLabel", {Drive::StateWave, 1, "", Curve::Wave, 1.4f, W({}, {0.08f, 0.08f})}},
    {"shape:particles", {Drive::Clip, -1, "", Curve::Hold, 0.6f, kNone}},
    {"shape:fire", {Drive::Clip, -1, "", Curve::Hold, 0.5f, kNone}},
    {"shape:eyes", {Drive::Clip, -1, "Blink", Curve::Hold, 0.16f, kNone}},

    // Figures. Body "State": 0 idle, 1 walk, 2 aim (swing for the opponent), 3 dash, 5 racket break.
    {"*Body", {Drive::State, 0, "", Curve::Ease, 0.15f, kNone}},
    {"*Body", {Drive::State, 1, "", Curve::Ease, 0.15f, kNone}},
    {"*Body", {Drive::State, 2, "", Curve::Ease, 0.12f, P({0, -0.03f}, {1.04f, 0.96f}, 6)}},
    {"*Body", {Drive::State, 3, "", Curve::Ease, 0.08f, P({0, -0.02f}, {1.12f, 0.9f}, 14)}},
    {"*Body", {Drive::State, 5, "", Curve::Ease, 0.3f, P({0, -0.06f}, {1.05f, 0.9f}, -8)}},
    {"*Body", {Drive::StateWave, 0, "", Curve::Wave, 0.9f, W({0, 0.012f}, {0.01f, -0.012f})}},
    {"*Body", {Drive::StateWave, 1, "", Curve::Wave, 3.2f, W({0, 0.035f}, {0, 0}, 4)}},
    {"*Body", {Drive::StateWave, 3, "", Curve::Wave, 6.0f, W({0, 0.03f})}},
    {"*Leg1*", {Drive::StateWave, 1, "", Curve::Wave, 3.2f, W({0, 0.07f})}},
    {"*Leg2*", {Drive::StateWave, 1, "", Curve::Wave, 3.2f, W({0, 0.07f}), false, 0.5f}},
    {"*Leg1*", {Drive::StateWave, 3, "", Curve::Wave, 6.0f, W({0, 0.09f})}},
    {"*Leg2*", {Drive::StateWave, 3, "", Curve::Wave, 6.0f, W({0, 0.09f}), false, 0.5f}},
    {"*Hands", {Drive::FigureState, 0, "", Curve::Ease, 0.15f, kNone}},
    {"*Hands", {Drive::FigureState, 1, "", Curve::Ease, 0.15f, P({0, 0.02f}, {1, 1}, -10)}},
    {"*Hands", {Drive::FigureState, 2, "", Curve::Ease, 0.12f, P({0.06f, 0.08f}, {1, 1}, -40)}},
    {"*Hands", {Drive::FigureState, 3, "", Curve::Ease, 0.1f, P({0, 0.04f}, {1, 1}, -25)}},
    {"*Hands", {Drive::FigureState, 5, "", Curve::Ease, 0.6f, P({-0.2f, -0.35f}, {0.8f, 0.8f}, 120, 0)}},
    {"*Hands", {Drive::StateWave, 1, "", Curve::Wave, 3.2f, W({0, 0.025f}, {0, 0}, 6)}},
    {"*Hands", {Drive::StateWave, 3, "", Curve::Wave, 6.0f, W({0, 0.03f})}},  // the racket bobs with the body
    {"*Hands", {Drive::Trigger, -1, "Hit", Curve::Pulse, 0.26f, P({-0.04f, 0.04f}, {1.1f, 1.1f}, 95)}},
    {"*Hands", {Drive::Trigger, -1, "Break", Curve::Decay, 0.4f, P({0.05f, 0}, {1.2f, 1.2f}, 0)}},
    {"Robot", {Drive::Always, -1, "", Curve::Wave, 0.7f, W({0, 0.05f})}},
};

// Objects whose pictures add something: the name pattern and the hint.
struct HintRow {
    const char* match;
    DrawHints hints;
};
const HintRow kHintRows[] = {
    {"*Head*", {.cheekLight = true}},
    {"TopBar", {.fitWidth = true}},  // it holds no control, so only its picture shrinks
};

bool Matches(const char* pattern, const host::SceneObject& o) {
    const std::string m = pattern;
    if (m.rfind("shape:", 0) == 0) return o.shape == m.substr(6);
    return MatchName(pattern, o.name);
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

std::vector<ClipUse> ClipsOf(const host::Scene& scene, const host::SceneObject& o) {
    std::vector<ClipUse> clips;
    for (const Row& r : kRows)
        if (Matches(r.match, o))
            clips.push_back({&r.clip, r.clip.drive == Drive::LeaderState   ? scene.Find(r.clip.name)
                                      : r.clip.drive == Drive::ParentState ? o.Parent()
                                                                           : &o});
    return clips;
}

DrawHints DrawHintsOf(const host::SceneObject& o) {
    DrawHints hints;
    for (const HintRow& r : kHintRows)
        if (Matches(r.match, o)) {
            hints.cheekLight |= r.hints.cheekLight;
            hints.fitWidth |= r.hints.fitWidth;
        }
    return hints;
}

std::vector<const char*> NamePatterns() {
    std::vector<const char*> patterns;
    for (const Row& r : kRows) {
        patterns.push_back(r.match);
        if (r.clip.drive == Drive::LeaderState) patterns.push_back(r.clip.name);
    }
    for (const HintRow& r : kHintRows) patterns.push_back(r.match);
    return patterns;
}

}  // namespace scene
