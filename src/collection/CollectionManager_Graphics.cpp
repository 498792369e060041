// The selection applied: the stat totals, and the looks of the world figure, the menu figure,
// the ball and the map.
#include "collection/CollectionManager.h"
#include "collection/SceneParts.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"
#include "rally/MapManager.h"
#include "rally/PlayerScript.h"

using namespace collectionparts;
using host::SceneObject;

namespace {

template <class T>
const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

void Picture(SceneObject* o, const std::string* sprite, int box, bool originalPivot) {
    if (!o || !sprite) return;
    SetSprite(o, *sprite);
    DataManager::FixImageSize(o, box, box, originalPivot);
}

void WorldSprite(SceneObject* o, const std::string* sprite) {
    if (sprite) SetSprite(o, *sprite);
}

void Colour(SceneObject* o, const host::Color* c) {
    if (c) Tint(o, *c);
}

}  // namespace

void CollectionManager::UpdateStatsAndGraphics(bool stats, bool graphics) {
    ReadSelection();
    if (stats) UpdateStatTotals();
    if (graphics) {
        const Catalogue& k = catalogue;
        const int c = state.currentCharacter, r = state.currentRacket, b = state.currentBall;
        // The third character stands the other way round.
        if (menuPlayerAnimator) menuPlayerAnimator->localScale = {c == 2 ? -0.63f : 0.63f, 0.63f};

        if (PlayerScript* player = PlayerScript::instance) {
            WorldSprite(player->headSr, At(k.characterHeadSprites, c));
            WorldSprite(player->headStrokeSr, At(k.characterHeadSprites, c));
            Colour(player->bodySr, At(k.characterShirtColors, c));
            Colour(player->leg1Sr, At(k.characterShortsColor, c));
            Colour(player->leg2Sr, At(k.characterShortsColor, c));
            WorldSprite(player->racketSr, At(k.racketSprites, r));
            WorldSprite(player->racketStrokeSr, At(k.racketSprites, r));
        }
        Picture(menuHeadImage, At(k.characterHeadSprites, c), 300, true);
        WorldSprite(menuPortraitHeadImage, At(k.characterHeadSprites, c));
        Picture(menuHeadOutlineImage, At(k.characterHeadSprites, c), 300, true);
        Colour(menuTorsoImage, At(k.characterShirtColors, c));
        Colour(menuLeftLeg1image, At(k.characterShortsColor, c));
        Colour(menuRightLeg1image, At(k.characterShortsColor, c));

        Picture(menuCurrentRacketImage, At(k.racketThumbnails, r), 50, false);
        Picture(menuRackeImage, At(k.racketSprites, r), 300, true);
        Picture(menuRacketOutlineImage, At(k.racketSprites, r), 300, true);

        WorldSprite(worldHandBallSr, At(k.ballSprites, b));
        Picture(menuCurrentBallImage, At(k.ballThumbnails, b), 50, false);
        Picture(menuBallImage, At(k.ballSprites, b), 100, false);
        if (BallScript* ball = BallScript::instance) {
            WorldSprite(ball->ballSr, At(k.ballSprites, b));
            WorldSprite(ball->ballOutlineSr, At(k.ballSprites, b));
        }
        if (MapManager::instance) MapManager::instance->UpdateWorld(state.currentMap);
    }
    // The equipped racket and ball sound as themselves.
    if (AudioManager* audio = AudioManager::instance) {
        audio->currentRacket = state.currentRacket;
        audio->currentBall = state.currentBall;
    }
    if (GameManager::instance) GameManager::instance->UpdateXpMultiplierText();
}
