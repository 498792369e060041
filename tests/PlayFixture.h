#pragma once
#include "GameFixture.h"

// A run under way: the serve and the flights that follow it.
class PlayFixture : public GameFixture {
protected:
    // The serve, made with the score already at scoreBefore.
    void Serve(int scoreBefore = 0) {
        StartRun();
        rally::state.score = scoreBefore;
        ServeSwipe();
        ASSERT_FALSE(rally::state.playersTurn);
    }

    // Runs frames until the condition holds (checked after every frame); false if it never did.
    template <typename F>
    bool FramesUntil(F condition, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            Frames(1);
            if (condition()) return true;
        }
        return false;
    }

    bool UntilOpponentReturns() { return FramesUntil([] { return rally::state.playersTurn; }); }

    // A good return by the player, once the ball is on the player's side, straight at the middle
    // of the opponent's half.
    void ReturnStraight() {
        ASSERT_TRUE(rally::state.playersTurn);
        ASSERT_TRUE(FramesUntil([this] { return BallPos().y < -1.0f; }));
        ball().LaunchBall(host::Vec2{0.0f, 0.75f} - BallPos(), 4.0f, true);
        ASSERT_FALSE(rally::state.playersTurn);
    }
};
