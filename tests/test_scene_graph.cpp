#include <gtest/gtest.h>

#include "host/SceneObject.h"

using host::Scene;
using host::SceneObject;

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
