// The autoplayer in the first play's lesson: it walks to the shown targets, dashes where the
// lesson asks for a dash, and swipes at the shown shot targets and the table, as a person would.
#include "tutorial/TutorialManager.h"
#include "game/Bot.h"
#include "game/Game.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

namespace game {

using host::TouchPhase;
using host::Vec2;

// The walk target the lesson waits for: shown and not yet reached.
static const host::SceneObject* OpenWalkTarget(TutorialManager& t) {
    for (const host::SceneObject* o : {t.moveTarget1, t.moveTarget2, t.moveTarget3, t.moveTarget4, t.moveTarget5,
                                       t.moveTarget6, t.moveTarget7}) {
        if (!o || !o->ActiveInHierarchy()) continue;
        const TutorialTargetScript* script = t.TargetOf(o);
        if (script && !script->used && o->collider && o->collider->enabled) return o;
    }
    return nullptr;
}

void Bot::Tutor(long frame) {
    TutorialManager& t = *TutorialManager::instance;
    const GameManager& gm = game_.Manager();
    const std::string& phase = rally::state.lesson.currentTutorialPhase;
    const Vec2 figure = gm.playfieldView.playerObject->WorldPosition();

    if (t.ableToMoveOnTutorial && !t.ableToShootOnTutorial) {
        const host::SceneObject* target = OpenWalkTarget(t);
        if (!target || TapPending() || frame - lastTapFrame_ < 40) return;
        // The lesson's areas lie off the rally's floor: these taps go where the target is.
        const Vec2 p = target->WorldPosition();
        const bool twice = t.dashRequiredTutorial;
        planned_.push_back({frame + 1, TouchPhase::Began, 0, p});
        planned_.push_back({frame + 2, TouchPhase::Ended, 0, p});
        if (twice) {
            planned_.push_back({frame + 3, TouchPhase::Began, 0, p});
            planned_.push_back({frame + 4, TouchPhase::Ended, 0, p});
        }
        lastTapFrame_ = frame + (twice ? 4 : 2);
        return;
    }
    if (!t.ableToShootOnTutorial) return;

    Vec2 goal{0.0f, 0.75f};
    if (phase == "Target1") goal = t.shootTarget1->WorldPosition();
    else if (phase == "Target2") goal = t.shootTarget2->WorldPosition();
    else if (phase == "DashShotShoot") goal = t.shootTarget3->WorldPosition();
    // A practice ball waits in the hand; at the table's return the ball must be in reach.
    const bool ready = rally::state.gameOpeningInProgress || (phase == "Table4" && BallInReach());
    if (!ready) {
        if (swipeHeld_) ReleaseAll(frame);
        return;
    }
    const Vec2 from = phase == "Table4" ? game_.Ball().ballObject->localPosition : figure;
    if (!swipeHeld_) BeginSwipe(frame, goal - from);
    else if (frame >= swipeBegan_ + 5) ReleaseSwipe(frame, goal - from);
}

}  // namespace game
