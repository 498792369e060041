/*
 * Dresses the scene for one map: a single index picks the decorations and the matching entry of
 * three colour lists. UpdateWorld checks that index against MapCount before it touches anything,
 * then colours the camera, the rings, the swipe guide and the preview dots. It reaches the game,
 * the ball and the preview through their instance pointers, so those must exist before it is
 * called.
 */
#include "rally/MapManager.h"

#include <algorithm>

#include "rally/BallScript.h"
#include "rally/GameManager.h"
#include "rally/SuperVisionScript.h"

using host::Color;
using host::SceneObject;

// The ball's ring is drawn faint in the map's ring colour.
static constexpr float kBallRingAlpha = 122.0f / 255.0f;

MapManager::MapManager() { instance = this; }

int MapManager::MapCount() const {
    const size_t children = mapAssetsHolder ? mapAssetsHolder->Children().size() : 0;
    // The shortest list decides: with 5, 5 and 4 colours and 6 children there are 4 maps, 0 to 3.
    // With no holder the count is 0 and UpdateWorld refuses each index.
    return static_cast<int>(std::min({mapBackgroundColors.size(), mapBackgroundColors1.size(),
                                      mapBackgroundColors2.size(), children}));
}

static void Tint(SceneObject* o, Color c) {
    if (o) o->color = c;
}

bool MapManager::UpdateWorld(int mapIndex) {
    // Every list must hold one entry per map; a map beyond them is a fault of the scene.
    if (mapIndex < 0 || mapIndex >= MapCount()) return false;
    const size_t i = static_cast<size_t>(mapIndex);

    // Hiding all of them first means the previous map need not be remembered. The holder cannot be
    // null here, since the count would then have been 0.
    for (SceneObject* decoration : mapAssetsHolder->Children()) decoration->SetActive(false);
    mapAssetsHolder->Child(i)->SetActive(true);

    if (mainCam) mainCam->background = mapBackgroundColors[i];

    const Color ring = mapBackgroundColors1[i];
    GameManager& gm = *GameManager::instance;
    // The colour goes on the guide's first child, not on the guide itself.
    Tint(gm.playfieldView.swipeGuide ? gm.playfieldView.swipeGuide->Child(0) : nullptr, ring);
    Tint(gm.playfieldView.rangeRing, ring);
    Tint(enemyRangeRing, ring);
    Tint(ballRangeRing, ring.WithAlpha(kBallRingAlpha));

    // Invisible until its animation plays.
    if (SceneObject* aroundTheNet = BallScript::instance->aroundTheNetAnimation)
        aroundTheNet->color = aroundTheNet->color.WithAlpha(0.0f);

    SuperVisionScript::instance->ChangeDotColor(mapBackgroundColors2[i]);
    return true;
}

void MapManager::Register(host::Registry& registry) {
    host::Registrar r(registry, "MapManager");
    TR_FIELDS(r, mapBackgroundColors, mapBackgroundColors1, mapBackgroundColors2, mapAssetsHolder, enemyRangeRing);
    TR_FIELDS(r, ballRangeRing);
    r.Field("mainCam.background", [this] { return host::Value(mainCam ? mainCam->background.Hex() : ""); });

    // A map outside the world's lists is an error, not a quiet no-op.
    r.Op("UpdateWorld", [this](const std::vector<host::Arg>& args, std::string& error) {
        int index = 0;
        if (!host::ArgAs<int>::From(args[0], index)) error = "argument 1 '" + args[0].text + "' is not an integer";
        else if (!UpdateWorld(index))
            error = "map " + args[0].text + " is not in the world's lists (0 to " + std::to_string(MapCount() - 1) + ")";
        // The value is empty either way; a failure is told through the error text alone.
        return host::Value();
    }, 1);
    TR_METHOD(r, MapCount);
}
