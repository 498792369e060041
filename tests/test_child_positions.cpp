/*
 * Checks that a kept ChildPositions instance returns the same positions, in the same order, as
 * asking every child of a holder for its WorldPosition. The reference answer is worked out afresh
 * at each comparison, so it holds nothing that could go stale. The tests call the instance once,
 * then alter the scene or switch holders and call it again, because only a repeated call can show
 * a stale result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/ChildPositions.h"

using host::ChildPositions;
using host::Scene;
using host::SceneObject;
using host::Vec2;

namespace {

std::vector<Vec2> WorldPositions(const SceneObject& holder) {
    std::vector<Vec2> out;
    for (const SceneObject* c : holder.Children()) out.push_back(c->WorldPosition());
    return out;
}

// A row of dots under a holder under a table under the world, as the trajectory preview has it.
struct Row {
    // Must stay first: members are initialised in declaration order, and the pointers below are
    // made by calling this scene, each parent before its child.
    Scene scene;
    SceneObject* world = scene.Create("World");
    SceneObject* table = scene.Create("Table", world);
    SceneObject* holder = scene.Create("Holder", table);
    SceneObject* other = scene.Create("Other", world);
    Row() {
        world->localPosition = {1.0f, -2.0f};
        table->localScale = {1.5f, 0.5f};
        table->localPosition = {0.25f, 3.0f};
        holder->localPosition = {-0.5f, 0.75f};
        for (int i = 0; i < 4; ++i) scene.Create("Dot", holder)->localPosition = {0.1f * i, 0.7f * i};
    }
};

}  // namespace

// Whatever changed on the way to the root, the next call gives what WorldPosition gives.
TEST(ChildPositions, FollowEveryChangeBelowAndAboveTheHolder) {
    const std::vector<std::pair<const char*, std::function<void(Row&)>>> changes = {
        {"nothing", [](Row&) {}},
        {"a child moves", [](Row& r) { r.holder->Child(2)->localPosition.y += 1.0f; }},
        {"the holder moves", [](Row& r) { r.holder->localPosition.x -= 2.0f; }},
        {"a grandparent scales", [](Row& r) { r.table->localScale = {2.0f, 3.0f}; }},
        {"the root turns", [](Row& r) { r.world->rotation = 30.0f; }},
        {"a child is added", [](Row& r) { r.scene.Create("Dot", r.holder)->localPosition = {5.0f, 5.0f}; }},
        {"a child leaves", [](Row& r) { r.scene.SetParent(r.holder->Child(0), r.other); }},
        {"the table is hung elsewhere", [](Row& r) {
             r.other->localPosition = {7.0f, 7.0f};
             r.scene.SetParent(r.table, r.other);
         }},
        {"the holder becomes a root", [](Row& r) { r.scene.SetParent(r.holder, nullptr); }},
    };
    for (const auto& [what, change] : changes) {
        // Each change gets a new scene and a new instance, so changes do not pile up and a failure
        // points to the one named.
        Row row;
        ChildPositions positions;
        // This call before the change matters: without it the instance would have no earlier
        // answer to get wrong.
        ASSERT_EQ(positions.Of(*row.holder), WorldPositions(*row.holder)) << what;
        change(row);
        EXPECT_EQ(positions.Of(*row.holder), WorldPositions(*row.holder)) << what;
    }
}

// One instance may be asked about another holder: it answers for the holder it is given.
TEST(ChildPositions, AnswerForTheHolderAsked) {
    Row row;
    SceneObject* second = row.scene.Create("Second", row.other);
    row.scene.Create("Dot", second)->localPosition = {3.0f, 4.0f};
    ChildPositions positions;
    EXPECT_EQ(positions.Of(*row.holder), WorldPositions(*row.holder));
    EXPECT_EQ(positions.Of(*second), WorldPositions(*second));
    // The second holder has one dot, so a count of 4 shows that the answer has switched back to
    // the first.
    EXPECT_EQ(positions.Of(*row.holder).size(), 4u);
}
