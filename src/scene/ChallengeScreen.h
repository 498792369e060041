#pragma once
#include "host/Host.h"

class ChallengeManager;

namespace scene {

struct Controllers;

// The challenges screen and the menu's strip of three; after the interface is built.
void BuildChallengeScreen(host::Host& host, ChallengeManager& challenges, const Controllers& others);

// A one-line text seen only inside a view of the given size, for descriptions that scroll.
host::SceneObject* MakeTickerView(host::Host& host, const std::string& name, host::SceneObject* parent,
                                  host::Vec2 anchorAt, host::Vec2 pos, host::Vec2 size, float fontSize, host::Color color);
// A bar on its track, growing from its left end.
host::SceneObject* MakeChallengeBar(host::Host& host, const std::string& name, host::SceneObject* parent,
                                    host::Vec2 anchorAt, host::Vec2 pos, host::Vec2 size, host::Color color);

}  // namespace scene
