/*
 * Starts a run, plays 60 frames, and reads the player's position.
 */
#include "GameFixture.h"

#include "rally/GameManager.h"

void GameFixture::StartRun() {
    gm().StartGame("Menu");
    Seconds(1.0f);
}

host::Vec2 GameFixture::PlayerPos() { return gm().playfieldView.playerObject->localPosition; }
