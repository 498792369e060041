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

// The window times its clips from an animator's seconds since its last change: every kind of
// change restarts them, a copy keeps its original's, and an object made mid-game starts at zero.
TEST(SceneGraph, AnimatorSecondsRestartOnEveryChangeAndCopiesKeepThem) {
    Scene scene;
    SceneObject* a = scene.Create("A");
    a->animator.emplace();
    EXPECT_EQ(a->animator->Elapsed(), 0.0f);
    scene.AdvanceAnimators(0.25f);
    scene.AdvanceAnimators(0.25f);
    EXPECT_EQ(a->animator->Elapsed(), 0.5f);

    SceneObject* copy = scene.Instantiate(*a, nullptr);
    SceneObject* fresh = scene.Create("Fresh");
    fresh->animator.emplace();
    scene.AdvanceAnimators(0.25f);
    EXPECT_EQ(copy->animator->Elapsed(), 0.75f);
    EXPECT_EQ(fresh->animator->Elapsed(), 0.25f);

    struct Change {
        const char* what;
        void (*apply)(host::Animator&);
    };
    const Change changes[] = {
        {"state", [](host::Animator& m) { m.SetState(m.state + 1); }},
        {"trigger", [](host::Animator& m) { m.SetTrigger("Pop"); }},
        {"clip", [](host::Animator& m) { m.Play("Wave"); }},
        {"restart", [](host::Animator& m) { m.Restart(); }},
    };
    for (const Change& c : changes) {
        scene.AdvanceAnimators(0.5f);
        c.apply(*a->animator);
        EXPECT_EQ(a->animator->Elapsed(), 0.0f) << c.what;
        scene.AdvanceAnimators(0.25f);
        EXPECT_EQ(a->animator->Elapsed(), 0.25f) << c.what;
    }
    // The same state again is no change.
    a->animator->SetState(a->animator->state);
    EXPECT_EQ(a->animator->Elapsed(), 0.25f);
}
