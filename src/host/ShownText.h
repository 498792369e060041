#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/SceneObject.h"

namespace host {

// A text made from a number that is shown every frame (a count, a countdown): made again only
// when the number changes, and written only where a text differs from it, so a frame whose
// numbers stand still builds no string.
class ShownText {
public:
    // `make` gives the text for `key`; the same key must always give the same text.
    template <typename Make>
    void Show(const std::vector<SceneObject*>& objects, int64_t key, Make&& make) {
        Update(key, std::forward<Make>(make));
        for (SceneObject* o : objects) Write(o);
    }
    template <typename Make>
    void Show(SceneObject* o, int64_t key, Make&& make) {
        Update(key, std::forward<Make>(make));
        Write(o);
    }

private:
    template <typename Make>
    void Update(int64_t key, Make&& make) {
        if (made_ && key == key_) return;
        text_ = make();
        key_ = key;
        made_ = true;
    }
    void Write(SceneObject* o) const {
        if (o && o->text && o->text->text != text_) o->text->text = text_;
    }

    bool made_ = false;
    int64_t key_ = 0;
    std::string text_;
};

}  // namespace host
