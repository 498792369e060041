#pragma once
#include <string>
#include <vector>

#include "host/Host.h"

// The selected map's world: its decorations and the colours of the background, the rings,
// the swipe guide and the trajectory preview.
class MapManager {
public:
    static inline MapManager* instance = nullptr;

    host::Camera* mainCam = nullptr;
    std::vector<host::Color> mapBackgroundColors;   // camera background, per map
    std::vector<host::Color> mapBackgroundColors1;  // swipe guide and range rings, per map
    std::vector<host::Color> mapBackgroundColors2;  // trajectory preview dots, per map
    host::SceneObject* mapAssetsHolder = nullptr;   // one child of decorations per map

    // The rings that take the map's colour besides the player's.
    host::SceneObject* enemyRangeRing = nullptr;
    host::SceneObject* ballRangeRing = nullptr;

    MapManager();
    ~MapManager() { if (instance == this) instance = nullptr; }
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    // False, changing nothing, when the index has no entry in a colour list or the holder.
    bool UpdateWorld(int mapIndex);
    // How many maps every list and the holder agree on.
    int MapCount() const;

    void Register(host::Registry& registry);
};
