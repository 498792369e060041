#pragma once
#include <vector>

#include "host/Canvas.h"

// Walking a highlight through the controls with keys or a pad's d-pad.
namespace desktop {

// The controls a tap could press now, in reading order (rows from the top, each left to right):
// those with something to do whose centre a tap would land on, so a control under another
// screen is not among them.
std::vector<host::SceneObject*> PressableControls(const host::Scene& scene, const host::Camera& camera, const host::Canvas& canvas);

enum class WalkStep { Up, Down, Left, Right, Next, Previous };

// The control to highlight after a step from `from` (null or gone: the first or, stepping up,
// left or back, the last). A step with no control that way stays; Next and Previous wrap.
host::SceneObject* WalkControls(const std::vector<host::SceneObject*>& controls, const host::SceneObject* from, WalkStep step,
                                const host::Camera& camera, const host::Canvas& canvas);

// Where a finger presses a control: its centre, in game-area pixels.
host::Vec2 PressPoint(const host::SceneObject& control, const host::Camera& camera, const host::Canvas& canvas);

}  // namespace desktop
