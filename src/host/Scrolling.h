#pragma once
#include "host/Canvas.h"

namespace host {

// How far a view's content can move: its height beyond the view's, in canvas units.
float ScrollRange(const SceneObject& view);
// Moves the content by dy canvas units (up is positive: later items come into view), within range.
void ScrollBy(SceneObject& view, float dy);
// The topmost showing view under a screen point, or null.
SceneObject* ScrollViewAt(const Scene& scene, const Camera& cam, const Canvas& canvas, Vec2 screenPx);
// Views let go of carry on and slow down, frame by frame.
void StepScrolls(const Scene& scene, float dt);
// Whether a point lies inside every scrolling view above the object (content outside is not there).
bool InsideScrollViews(const SceneObject& o, const Camera& cam, const Canvas& canvas, Vec2 canvasPoint);

}  // namespace host
