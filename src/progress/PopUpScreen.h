#pragma once
#include <string>

#include "host/Host.h"

// The pop-up screens' one way of opening and closing: "State" 0 while shown, 1 while the
// closing animation plays, hidden by the named closing sequence 0.5 s (game time) later.
namespace popup {

inline constexpr float kCloseSeconds = 0.5f;

bool IsShowing(const host::SceneObject* screen);
bool IsClosing(const host::SceneObject* screen);

// Shows it from the start of its opening. A close still under way is called off, or it would
// hide the screen just opened.
void Open(host::Host& host, host::SceneObject* screen, const std::string& closeOrder);
// Nothing when it is hidden or already closing, so a second press closes nothing more.
void Close(host::Host& host, host::SceneObject* screen, const std::string& closeOrder, host::Sequence order);
// The closing sequence that hides the screen is its controller's member: clang 14 cannot build a
// free coroutine with the address and undefined-behaviour sanitizers and fuzzing coverage together.

}  // namespace popup
