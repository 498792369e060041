/*
 * Lays a row of dots along a straight line and switches their animator states as the ball moves
 * past them. SetVisionDots fills the pool on first use, places the dots and sets dotsSet. Update
 * then compares each dot's height with the ball's and the player's, but just while dotsSet holds
 * and the timer in rally::state is above zero. SuperVisionEnds turns the dots off and clears the
 * flag, so a new line must be set before Update shows them again.
 */
#include "rally/SuperVisionScript.h"

#include "rally/BallScript.h"
#include "rally/GameManager.h"

using host::SceneObject;
using host::Vec2;

SuperVisionScript::SuperVisionScript(host::Host& host) : host_(host) { instance = this; }

void SuperVisionScript::SetDotState(SceneObject* dot, int state) {
    if (dot->animator) dot->animator->SetState(state);
}

void SuperVisionScript::InstantiateDots() {
    // The original counts toward the pool, so a holder with one child gets 40 copies to reach 41.
    // With no child to copy, instantiated stays false and the next SetVisionDots tries again.
    const SceneObject* original = visionDotHolder->Child(0);
    if (!original) return;
    while (static_cast<int>(visionDotHolder->Children().size()) < kDotCount)
        host_.scene.Instantiate(*original, visionDotHolder);
    instantiated = true;
}

void SuperVisionScript::SetVisionDots(Vec2 /*startPoint*/, Vec2 turnPoint, Vec2 endPoint) {
    dotsSet = true;
    if (!instantiated) InstantiateDots();
    const std::vector<SceneObject*>& dots = visionDotHolder->Children();
    // Off and on again: every dot restarts hidden.
    for (SceneObject* dot : dots) dot->SetActive(false);
    for (SceneObject* dot : dots) dot->SetActive(true);
    // The end point gives just the direction. The first dot lies 0.75 from the turn point and the
    // 41st 30.75 from it, however near the end point is.
    const Vec2 u = (endPoint - turnPoint).Normalized();
    for (size_t i = 0; i < dots.size(); ++i)
        dots[i]->SetWorldPosition(turnPoint + u * (kDotSpacing * static_cast<float>(i + 1)));
}

void SuperVisionScript::Update() {
    if (rally::state.superVisionTimer <= 0.0f || !dotsSet) return;
    const float b = BallScript::instance->ballObject->localPosition.y;
    const float p = GameManager::instance->playfieldView.playerObject->localPosition.y;
    const bool towardPlayer = rally::state.playersTurn;
    const std::vector<SceneObject*>& dots = visionDotHolder->Children();
    const std::vector<Vec2>& at = dotPositions_.Of(*visionDotHolder);
    for (size_t i = 0; i < dots.size(); ++i) {
        SceneObject* dot = dots[i];
        const float d = at[i].y;
        if (!towardPlayer) {
            // The line grows from the player's end as the ball rises.
            if (d <= b) SetDotState(dot, 1);
        } else {
            // Example with the ball at 4 and the player at -6: a dot at 5 goes off, one at 1 comes
            // on, and one at -7 matches neither test and is left to the check below.
            if (d >= b) SetDotState(dot, 0);  // the ball has passed it
            else if (d >= p) SetDotState(dot, 1);
        }
        // Comes last because it overrides both branches: a dot exactly at the player's height is
        // turned on above and off again here.
        if (d <= p) SetDotState(dot, 0);
    }
}

void SuperVisionScript::SuperVisionEnds() {
    for (SceneObject* dot : visionDotHolder->Children()) SetDotState(dot, 0);
    dotsSet = false;
}

void SuperVisionScript::ChangeDotColor(host::Color colori) {
    for (SceneObject* dot : visionDotHolder->Children())
        if (SceneObject* sprite = dot->Child(0)) sprite->color = colori;
}

std::vector<int> SuperVisionScript::DotStates() const {
    std::vector<int> states;
    for (const SceneObject* dot : visionDotHolder->Children()) states.push_back(dot->animator ? dot->animator->state : 0);
    return states;
}

void SuperVisionScript::Register(host::Registry& registry) {
    host::Registrar r(registry, "SuperVisionScript");
    TR_FIELDS(r, visionDotHolder, instantiated, dotsSet);
    r.Field("dotStates", [this] { return host::Value(DotStates()); });

    // Points as their coordinates, a colour as its "#rrggbb".
    r.Method("SetVisionDots", [this](float sx, float sy, float tx, float ty, float ex, float ey) {
        SetVisionDots({sx, sy}, {tx, ty}, {ex, ey});
    });
    TR_METHOD(r, SuperVisionEnds);
    r.Op("ChangeDotColor", [this](const std::vector<host::Arg>& args, std::string& error) {
        host::Color c;
        // An empty message means the colour was read; otherwise the dots keep theirs and the
        // message goes back through error.
        error = host::ParseColor(args[0].text, c);
        if (error.empty()) ChangeDotColor(c);
        return host::Value();
    }, 1);
    TR_METHOD(r, InstantiateDots);
}
