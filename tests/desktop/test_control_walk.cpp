// The controls keys and pads walk through: those a tap would reach, so a screen opened over the
// menu takes them all; and the steps between them.
#include <algorithm>

#include "../GameFixture.h"
#include "desktop/ControlWalk.h"

namespace {

using host::SceneObject;

class ControlWalkTest : public GameFixture {
protected:
    std::vector<SceneObject*> Controls() { return desktop::PressableControls(host().scene, host().camera, host().canvas); }
    bool Has(const std::vector<SceneObject*>& controls, const char* name) {
        return std::any_of(controls.begin(), controls.end(), [&](const SceneObject* o) { return o->name == name; });
    }
    SceneObject* Step(const std::vector<SceneObject*>& controls, const SceneObject* from, desktop::WalkStep step) {
        return desktop::WalkControls(controls, from, step, host().camera, host().canvas);
    }
    float Y(const SceneObject* o) { return host().canvas.RectOf(*o, host().camera).Center().y; }
    float X(const SceneObject* o) { return host().canvas.RectOf(*o, host().camera).Center().x; }
};

TEST_F(ControlWalkTest, OnlyTheTopmostScreensControlsAreWalked) {
    Seconds(0.5f);
    const std::vector<SceneObject*> menu = Controls();
    ASSERT_TRUE(Has(menu, "PlayButton"));
    ASSERT_TRUE(Has(menu, "SettingsButton"));
    EXPECT_FALSE(Has(menu, "AudioSwitch")) << "a control of a closed screen";
    // Reading order: each control is below the one before, or beside it on the same row.
    for (size_t k = 1; k < menu.size(); ++k)
        EXPECT_TRUE(Y(menu[k]) < Y(menu[k - 1]) || X(menu[k]) > X(menu[k - 1])) << menu[k - 1]->name << " then " << menu[k]->name;

    host().scene.Find("SettingsButton")->onClick();
    Seconds(0.7f);
    const std::vector<SceneObject*> settings = Controls();
    EXPECT_TRUE(Has(settings, "AudioSwitch"));
    EXPECT_FALSE(Has(settings, "PlayButton")) << "the menu's control under the settings screen";
    EXPECT_FALSE(Has(settings, "SettingsButton"));
}

TEST_F(ControlWalkTest, StepsGoTheWayAskedAndNextAndPreviousWrap) {
    Seconds(0.5f);
    const std::vector<SceneObject*> c = Controls();
    ASSERT_GE(c.size(), 3u);
    using desktop::WalkStep;
    // From nothing: forwards the first, backwards the last.
    EXPECT_EQ(Step(c, nullptr, WalkStep::Down), c.front());
    EXPECT_EQ(Step(c, nullptr, WalkStep::Up), c.back());
    // Next and Previous wrap around.
    EXPECT_EQ(Step(c, c.back(), WalkStep::Next), c.front());
    EXPECT_EQ(Step(c, c.front(), WalkStep::Previous), c.back());
    for (SceneObject* from : c) {
        for (auto [step, ahead] : {std::pair{WalkStep::Up, +1}, {WalkStep::Down, -1}}) {
            const SceneObject* to = Step(c, from, step);
            if (to != from) {
                EXPECT_GT((Y(to) - Y(from)) * static_cast<float>(ahead), 0.0f) << from->name << " to " << to->name;
            }
        }
        for (auto [step, ahead] : {std::pair{WalkStep::Left, -1}, {WalkStep::Right, +1}}) {
            const SceneObject* to = Step(c, from, step);
            if (to != from) {
                EXPECT_GT((X(to) - X(from)) * static_cast<float>(ahead), 0.0f) << from->name << " to " << to->name;
            }
        }
    }
    // The play control has neighbours beside it and something above it.
    SceneObject* play = host().scene.Find("PlayButton");
    EXPECT_NE(Step(c, play, WalkStep::Up), play);
    EXPECT_NE(Step(c, play, WalkStep::Left), play);
    EXPECT_NE(Step(c, play, WalkStep::Right), play);
}

}  // namespace
