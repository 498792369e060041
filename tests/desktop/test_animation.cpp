// The window's clips on the launched scene: what a player sees move, checked on the poses the
// renderer draws with.
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "desktop/Animation.h"
#include "rally/GameManager.h"

namespace {

class Clips : public GameFixture {
protected:
    // The pose after `seconds` of drawing, from a first drawing now.
    desktop::Pose After(const host::SceneObject& o, double seconds) {
        desktop::Pose p = animations.Evaluate(host().scene, o, now, false);
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            now += 1.0 / 60.0;
            p = animations.Evaluate(host().scene, o, now, true);
        }
        return p;
    }
    desktop::Animations animations;
    double now = 100.0;
};

TEST_F(Clips, ARewardTileLightsUpOnlyWhenItHasANumberToRoll) {
    host::SceneObject& tile = *gm().endScreenView.diamondFrameAnimator;
    tile.animator->SetState(1);
    for (const auto& [number, lit] : {std::pair{"0", false}, std::pair{"3", true}}) {
        gm().endScreenView.endScreenDiamondsText->text->text = number;
        animations.Forget();
        const desktop::Pose p = After(tile, 0.3);
        EXPECT_EQ(p.scale.x > 1.05f, lit) << "diamonds " << number << ": scale " << p.scale.x;
        EXPECT_EQ(p.glow > 0.5f, lit) << "diamonds " << number;
    }
}

TEST_F(Clips, TheInPlayScoreHidesWhenTheTopBarComesBack) {
    host::SceneObject& screen = *gm().hudView.ingameScreen;
    gm().topBarView.topBarAnimator->animator->SetState(1);  // in play
    EXPECT_FLOAT_EQ(After(screen, 0.5).alpha, 1.0f);
    gm().topBarView.topBarAnimator->animator->SetState(0);  // the end screen
    EXPECT_FLOAT_EQ(After(screen, 0.5).alpha, 0.0f);
}

TEST_F(Clips, ACurrencyPopLeavesItsCounterDownwardAndFades) {
    for (const char* clip : {"AddAnim1", "AddAnim2", "AddAnim3"}) {
        host::SceneObject& pop = *gm().topBarView.coinAddAnimsHolder->Children().front();
        pop.animator->Play(clip);
        animations.Forget();
        const desktop::Pose start = After(pop, 0.0), late = After(pop, 0.4);
        EXPECT_NEAR(start.offset.y, 0.0f, 1.0f) << clip;
        // Down into the screen: the counter sits at the top edge, so up would be cut off.
        EXPECT_LT(late.offset.y, -40.0f) << clip;
        EXPECT_LT(late.alpha, 0.2f) << clip;
    }
}

}  // namespace
