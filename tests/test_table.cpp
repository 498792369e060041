// Table size over time, and the map world's colours and decorations.
#include "PlayFixture.h"
#include "rally/GameManager.h"
#include "rally/MapManager.h"
#include "rally/SuperVisionScript.h"

using host::Color;
using host::Vec2;

// Checks how the table changes size during play and how a map restyles the scene. A size change
// takes effect at once and starts a ten-second timer; when that runs out, the return to normal is
// only queued and waits for the opponent's next hit, so the width never changes under a ball on
// its way. The map tests take a snapshot of the decorations and colours and compare it around
// calls to UpdateWorld.
class Table : public PlayFixture {
protected:
    // The width every shot is tested against, from both halves' colliders.
    void ExpectWidth(float width) {
        EXPECT_FLOAT_EQ(rally::state.tableWidth, width);
        for (host::SceneObject* half : {gm().playfieldView.tableEnemySideCollider, gm().playfieldView.tablePlayerSideCollider})
            EXPECT_EQ(half->collider->size, (Vec2{width, 1.5f})) << half->name;
    }
};

// The second size restarts the timer. Large alone would have run out 6 seconds after the change to
// Small, yet at 9.9 seconds the table is still small and nothing is queued. The animator state
// follows the size: 1 large, 2 small, 0 normal.
TEST_F(Table, LargeThenSmallFourSecondsLaterIsSmallForTenSecondsFromTheSecond) {
    StartRun();
    gm().HandleTableSize("Large");
    ExpectWidth(3.0f);
    EXPECT_EQ(gm().playfieldView.tableAnimator->animator->state, 1);
    Seconds(4.0f);
    gm().HandleTableSize("Small");
    ExpectWidth(1.5f);
    EXPECT_EQ(gm().playfieldView.tableAnimator->animator->state, 2);
    Seconds(9.9f);
    ExpectWidth(1.5f);
    EXPECT_FALSE(rally::state.normalTableQueued);
    Seconds(0.2f);
    EXPECT_TRUE(rally::state.normalTableQueued);
    ExpectWidth(1.5f);  // still small: no opponent's hit yet

    // The queued change needs an opponent's hit, so a rally is started to bring one about.
    Swipe({-1.0f, -3.5f}, {-0.4f, 0.5f});
    ASSERT_TRUE(UntilOpponentReturns());
    ExpectWidth(2.0f);
    EXPECT_EQ(gm().playfieldView.tableAnimator->animator->state, 0);
    EXPECT_FALSE(rally::state.normalTableQueued);
}

TEST_F(Table, RunningOutWhileTheBallComesKeepsTheTableUntilTheOpponentsNextHit) {
    Serve();
    ASSERT_TRUE(UntilOpponentReturns());
    gm().HandleTableSize("Large");
    // Shortens the wait: five frames are about 0.08 seconds, enough to run out the 0.05 left
    // before anyone hits the ball.
    rally::state.tableModifiedTimer = 0.05f;
    Frames(5);
    ASSERT_TRUE(rally::state.normalTableQueued);
    ExpectWidth(3.0f);
    // The player's return is tested against the large table.
    ReturnStraight();
    ExpectWidth(3.0f);
    bool sawHit = false;
    // playersTurn becoming true marks the opponent's hit. The width is checked on each frame
    // before it, so a change even one frame early fails; the limit of 2000 frames ends a rally
    // that never gets there.
    for (int i = 0; i < 2000 && !sawHit; ++i) {
        game.Frame();
        sawHit = rally::state.playersTurn;
        if (!sawHit) ExpectWidth(3.0f);
    }
    ASSERT_TRUE(sawHit);
    ExpectWidth(2.0f);
    EXPECT_FALSE(rally::state.normalTableQueued);
}

TEST_F(Table, AnUnknownSizeOnlyClearsTheQueue) {
    StartRun();
    gm().HandleTableSize("Large");
    rally::state.normalTableQueued = true;
    gm().HandleTableSize("Huge");
    EXPECT_FALSE(rally::state.normalTableQueued);
    ExpectWidth(3.0f);
    // No frame has run since the table became large, so an untouched timer still reads the full 10
    // seconds.
    EXPECT_FLOAT_EQ(rally::state.tableModifiedTimer, 10.0f);
}

TEST_F(Table, ANewRunStartsOnTheNormalTable) {
    StartRun();
    gm().HandleTableSize("Small");
    // Leaves a pending change behind on purpose, as it must not carry over into the next run.
    rally::state.normalTableQueued = true;
    gm().EndGame("Bounds");
    gm().RetryGame();
    ExpectWidth(2.0f);
    EXPECT_FALSE(rally::state.normalTableQueued);
    EXPECT_LE(rally::state.tableModifiedTimer, 0.0f);
}

class MapWorld : public PlayFixture {
protected:
    MapManager& maps() { return *MapManager::instance; }

    struct Look {
        std::vector<bool> shown;
        Color background, guide, ring, enemyRing, ballRing, aroundTheNet, dot;
        // The comparison covers every member, so a single check notices any change in decorations
        // or colours.
        bool operator==(const Look&) const = default;
    };
    Look Now() {
        Look l;
        for (host::SceneObject* c : maps().mapAssetsHolder->Children()) l.shown.push_back(c->ActiveSelf());
        l.background = host().camera.background;
        l.guide = gm().playfieldView.swipeGuide->Child(0)->color;
        l.ring = gm().playfieldView.rangeRing->color;
        l.enemyRing = maps().enemyRangeRing->color;
        l.ballRing = maps().ballRangeRing->color;
        l.aroundTheNet = ball().aroundTheNetAnimation->color;
        l.dot = SuperVisionScript::instance->visionDotHolder->Child(0)->Child(0)->color;
        return l;
    }
};

// One map index is used for the decorations and all three colour lists, so they must have equal
// lengths.
TEST_F(MapWorld, EveryListHasOneEntryPerMapDecoration) {
    const size_t maps = MapManager::instance->mapAssetsHolder->Children().size();
    EXPECT_GE(maps, 6u);
    EXPECT_EQ(MapManager::instance->mapBackgroundColors.size(), maps);
    EXPECT_EQ(MapManager::instance->mapBackgroundColors1.size(), maps);
    EXPECT_EQ(MapManager::instance->mapBackgroundColors2.size(), maps);
    EXPECT_EQ(MapManager::instance->MapCount(), static_cast<int>(maps));
}

TEST_F(MapWorld, TheSceneIsAuthoredInTheFirstMapsLook) {
    // Taken before any update, so it shows the scene as built; if that differed from map 0, the
    // first update would visibly change it.
    const Look authored = Now();
    ASSERT_TRUE(maps().UpdateWorld(0));
    EXPECT_EQ(Now(), authored);
}

TEST_F(MapWorld, EachMapShowsOnlyItsDecorationsAndColoursTheWorld) {
    // The pooled copies of the dots take the colour too.
    SuperVisionScript::instance->InstantiateDots();
    for (int i = 0; i < maps().MapCount(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(maps().UpdateWorld(i));
        const Look l = Now();
        for (size_t k = 0; k < l.shown.size(); ++k) EXPECT_EQ(l.shown[k], static_cast<int>(k) == i);
        const size_t at = static_cast<size_t>(i);
        EXPECT_EQ(l.background, maps().mapBackgroundColors[at]);
        const Color ring = maps().mapBackgroundColors1[at];
        EXPECT_EQ(l.guide, ring);
        EXPECT_EQ(l.ring, ring);
        EXPECT_EQ(l.enemyRing, ring);
        // The ball's ring keeps the map's colour but at an alpha of 122/255, about 0.48.
        EXPECT_EQ(l.ballRing, ring.WithAlpha(122.0f / 255.0f));
        EXPECT_EQ(l.aroundTheNet.a, 0.0f);
        for (host::SceneObject* dot : SuperVisionScript::instance->visionDotHolder->Children())
            EXPECT_EQ(dot->Child(0)->color, maps().mapBackgroundColors2[at]);
    }
}

TEST_F(MapWorld, AMapOutsideTheListsChangesNothing) {
    // Starts from map 2, so falling back to the first map would show up as a change. Valid indices
    // end at MapCount minus one, which makes MapCount itself the nearest bad one.
    ASSERT_TRUE(maps().UpdateWorld(2));
    const Look before = Now();
    EXPECT_FALSE(maps().UpdateWorld(maps().MapCount()));
    EXPECT_FALSE(maps().UpdateWorld(-1));
    EXPECT_EQ(Now(), before);
    // A list one short is as bad as a missing decoration.
    maps().mapBackgroundColors2.pop_back();
    EXPECT_FALSE(maps().UpdateWorld(maps().MapCount()));
    EXPECT_EQ(Now(), before);
}
