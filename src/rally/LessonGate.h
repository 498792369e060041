#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/Math.h"

namespace rally {

// Where a tap walks the figure, whether it gets the move sound and marker, and whether it moves
// at all (a dash-only lesson moves only on the tap that dashed).
struct TapRule {
    host::Vec2 point;
    bool feedback = true;
    bool moves = true;
};

// What the rally asks of the guided lesson, which lives in a layer above it (src/challenges).
//
// How the rally asks any upper controller something (the lesson here; power-ups, challenges and
// the collection the same way), without naming it:
//   - The rally owns a plain record like this one, in its own folder, inside the game-wide
//     GameState, so a launch starts from its defaults. The defaults answer as if the upper
//     controller were not there: here, no lesson, everything allowed, factor 1.
//   - State the rally reads is data in the record. The upper controller writes it and keeps its
//     console names as references into it (TutorialManager::ableToMoveOnTutorial and the like).
//   - A question with an answer is a std::function hook with a default answer. The upper
//     controller installs its own in Awake and restores the defaults (hooks = {}) in its
//     destructor.
//   - A notice with no answer, whose handlers' order does not matter, is no hook: the rally
//     emits an event (rally/RallyEvents.h) on host::Events and the upper controller subscribes
//     in Awake (the hub is the launch's own, so there is nothing to undo).
struct LessonGate {
    // ---- Read by play; written by the lesson ----
    std::string currentTutorialPhase = "Completed";  // "Completed" outside the lesson
    bool tutorialOn = false;
    bool ableToMoveOnTutorial = true;
    bool ableToShootOnTutorial = true;
    bool ableToDashOnTutorial = true;
    bool ableToDashShotOnTutorial = true;
    bool dashRequiredTutorial = false;
    std::vector<std::string> tipStrings;  // the run's opening tips

    // ---- Asked by play; answered by the lesson while it is there ----
    struct Hooks {
        // A tap at a point, the lesson on; `dashed` if the tap was a dash's second one.
        std::function<TapRule(host::Vec2 point, bool dashed)> judgeTap = [](host::Vec2 p, bool) {
            return TapRule{p};
        };
        // Whether a dash may end at a point, when the lesson requires dashing.
        std::function<bool(host::Vec2 point)> isEntryPosInAllowedArea = [](host::Vec2) { return true; };
        // A swipe the lesson lets through; it may show a hint for a refused one.
        std::function<bool(host::Vec2 figure, host::Vec2 swipe, bool servePending)> acceptsSwipe =
            [](host::Vec2, host::Vec2, bool) { return true; };
        // The player's shot's direction, the lesson on; the lesson may aim it and move on.
        std::function<host::Vec2(host::Vec2 direction)> forcePlayerShot = [](host::Vec2 d) { return d; };
        // What the opponent's ball's speed is multiplied by at a point.
        std::function<float(host::Vec2 ballPos)> ballApproachFactor = [](host::Vec2) { return 1.0f; };
    } hooks;
};

}  // namespace rally
