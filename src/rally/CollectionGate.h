#pragma once
#include <functional>
#include <string>

namespace host {
class SceneObject;
}

namespace rally {

// What the rally asks of the collection, which lives in a layer above it (src/collection); the
// pattern is LessonGate's. The defaults answer as if no collection were there.
struct CollectionGate {
    struct Hooks {
        // The highest map index owned: each map beyond the first adds a fifth to the experience.
        std::function<int()> bestUnlockedMap = [] { return 0; };
        // The back key, offered to the collection's own screens first: true when one took it.
        std::function<bool()> hitBackButton = [] { return false; };
        // The offers for what a refused action lacked ("Lives" for a run that cannot start).
        std::function<void(const std::string& source, const std::string& missingItem)> openPlugScreen =
            [](const std::string&, const std::string&) {};
        // How many items the catalogue lists for the showcase's kinds (0 racket, 1 ball,
        // 2 character, 3 map), and the redraw of what is worn after a selection key changed.
        std::function<int(int kind)> showcaseCount = [](int) { return 1; };
        std::function<void()> wearSelection = [] {};
        // The list holder of a category ("Character", "Racket", "Ball", "Map"), one element per
        // item: the ownership strings are padded to it.
        std::function<const host::SceneObject*(const std::string& category)> listHolder =
            [](const std::string&) -> const host::SceneObject* { return nullptr; };
    } hooks;
};

}  // namespace rally
