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

// Does nothing without an object. The sprite is set before FixImageSize runs, so the sizing works
// on the new picture and not on the one it replaces.
void Picture(SceneObject* o, const std::string& sprite, int box, bool originalPivot) {
    if (!o) return;
    SetSprite(o, sprite);
    DataManager::FixImageSize(o, box, box, originalPivot);
}

// The world figure is dressed only while a PlayerScript exists; the menu figure is dressed either
// way. Head and outline take the same sprite, box and pivot, which keeps them in line with each
// other.
void WearCharacter(const CollectionManager& cm, const CharacterItem& item) {
    if (PlayerScript* player = PlayerScript::instance) {
        SetSprite(player->headSr, item.headSprite);
        SetSprite(player->headStrokeSr, item.headSprite);
        Tint(player->bodySr, item.shirt);
        Tint(player->leg1Sr, item.shorts);
        Tint(player->leg2Sr, item.shorts);
    }
    Picture(cm.menuHeadImage, item.headSprite, 300, true);
    SetSprite(cm.menuPortraitHeadImage, item.headSprite);
    Picture(cm.menuHeadOutlineImage, item.headSprite, 300, true);
    Tint(cm.menuTorsoImage, item.shirt);
    Tint(cm.menuLeftLeg1image, item.shorts);
    Tint(cm.menuRightLeg1image, item.shorts);
}

void HoldRacket(const CollectionManager& cm, const RacketItem& item) {
    if (PlayerScript* player = PlayerScript::instance) {
        SetSprite(player->racketSr, item.sprite);
        SetSprite(player->racketStrokeSr, item.sprite);
    }
    // The small icon shows the thumbnail in a box of 50, while the racket in the figure's hand
    // uses the full sprite at 300 with its original pivot.
    Picture(cm.menuCurrentRacketImage, item.thumbnail, 50, false);
    Picture(cm.menuRackeImage, item.sprite, 300, true);
    Picture(cm.menuRacketOutlineImage, item.sprite, 300, true);
}

// The ball in the world figure's hand belongs to the collection, so it changes even when no
// BallScript exists.
void ShowBall(const CollectionManager& cm, const BallItem& item) {
    SetSprite(cm.worldHandBallSr, item.sprite);
    Picture(cm.menuCurrentBallImage, item.thumbnail, 50, false);
    Picture(cm.menuBallImage, item.sprite, 100, false);
    if (BallScript* ball = BallScript::instance) {
        SetSprite(ball->ballSr, item.sprite);
        SetSprite(ball->ballOutlineSr, item.sprite);
    }
}

}  // namespace

// ReadSelection comes first because the totals and the looks both work from the fields it fills.
// With both flags false, the selection, the sounds and the multiplier text are still refreshed.
void CollectionManager::UpdateStatsAndGraphics(bool stats, bool graphics) {
    ReadSelection();
    if (stats) UpdateStatTotals();
    if (graphics) {
        // Index 2 gets a scale of -0.63 across and 0.63 up, a mirror image of the same size. The
        // scale is written on each graphics pass, so choosing another character turns the figure
        // back.
        const int c = state.currentCharacter;
        // The third character stands the other way round.
        if (menuPlayerAnimator) menuPlayerAnimator->localScale = {c == 2 ? -0.63f : 0.63f, 0.63f};
        // A category without rows (no catalogue yet) leaves its pictures and colours as they are.
        if (const CharacterItem* item = RowAt(catalogue.characters, c)) WearCharacter(*this, *item);
        // Each category is looked up by itself, so one without rows doesn't stop the others from
        // being drawn.
        if (const RacketItem* item = RowAt(catalogue.rackets, state.currentRacket)) HoldRacket(*this, *item);
        if (const BallItem* item = RowAt(catalogue.balls, state.currentBall)) ShowBall(*this, *item);
        if (MapManager::instance) MapManager::instance->UpdateWorld(state.currentMap);
    }
    // The equipped racket and ball sound as themselves.
    if (AudioManager* audio = AudioManager::instance) {
        // Outside the graphics branch, so a call for stats alone also passes the selection on to
        // the sounds.
        audio->currentRacket = state.currentRacket;
        audio->currentBall = state.currentBall;
    }
    if (GameManager::instance) GameManager::instance->UpdateXpMultiplierText();
}
