#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ShownText.h"

using host::Scene;
using host::SceneObject;
using host::ShownText;

namespace {

SceneObject* TextObject(Scene& scene, const char* name) {
    SceneObject* o = scene.Create(name);
    o->text.emplace();
    return o;
}

}  // namespace

// A count shown every frame: made once per number, and every text shows it even after something
// else wrote over one of them; objects without a text, or missing, are left alone.
TEST(ShownText, MakesOncePerNumberAndRestoresATextWrittenOver) {
    Scene scene;
    SceneObject* menu = TextObject(scene, "MenuClock");
    SceneObject* end = TextObject(scene, "EndClock");
    SceneObject* bare = scene.Create("NoText");
    const std::vector<SceneObject*> clocks = {menu, nullptr, bare, end};
    ShownText shown;
    int made = 0;
    const auto show = [&](int seconds) {
        shown.Show(clocks, seconds, [&] {
            ++made;
            return std::to_string(seconds) + "s";
        });
    };

    show(5);
    show(5);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(menu->text->text, "5s");
    EXPECT_EQ(end->text->text, "5s");
    EXPECT_FALSE(bare->text.has_value());

    end->text->text = "tampered";
    show(5);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(end->text->text, "5s");

    show(4);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(menu->text->text, "4s");
    EXPECT_EQ(end->text->text, "4s");
}
