#include <gtest/gtest.h>

#include <vector>

#include "host/SceneObject.h"

using host::Scene;
using host::SceneObject;

// The roots are kept between calls: each change of the tree shows in the next call.
TEST(SceneGraph, RootsFollowEveryMadeCopiedAndMovedObject) {
    Scene scene;
    SceneObject* a = scene.Create("A");
    SceneObject* panel = scene.Create("Panel", nullptr, host::Space::Ui);
    EXPECT_EQ(scene.Roots(host::Space::World), std::vector<SceneObject*>{a});
    EXPECT_EQ(scene.Roots(host::Space::Ui), std::vector<SceneObject*>{panel});
    SceneObject* b = scene.Create("B");
    EXPECT_EQ(scene.Roots(host::Space::World), (std::vector<SceneObject*>{a, b}));
    scene.SetParent(b, a);
    EXPECT_EQ(scene.Roots(host::Space::World), std::vector<SceneObject*>{a});
    SceneObject* copy = scene.Instantiate(*a, nullptr);
    EXPECT_EQ(scene.Roots(host::Space::World), (std::vector<SceneObject*>{a, copy}));
    scene.SetParent(b, nullptr);
    EXPECT_EQ(scene.Roots(host::Space::World), (std::vector<SceneObject*>{a, b, copy}));
}

TEST(SceneGraph, HiddenParentHidesChildrenAndReactivationRestartsAnimators) {
    Scene scene;
    SceneObject* holder = scene.Create("Holder");
    SceneObject* dot = scene.Create("Dot", holder);
    dot->animator.emplace();
    dot->animator->SetState(1);
    holder->SetActive(false);
    EXPECT_FALSE(dot->ActiveInHierarchy());
    EXPECT_TRUE(dot->ActiveSelf());
    holder->SetActive(true);
    EXPECT_TRUE(dot->ActiveInHierarchy());
    EXPECT_EQ(dot->animator->state, 0);
}
