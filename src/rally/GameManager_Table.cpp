// Table size: the width of the two halves that every shot is tested against.
#include "host/SceneEdits.h"
#include "rally/GameManager.h"

using rally::state;

namespace {

struct TableShape {
    float width;
    int state;
    float timer;
};

// By rally::TableSize.
constexpr TableShape kTableShapes[] = {
    {2.0f, 0, 0.0f},   // Normal
    {3.0f, 1, 10.0f},  // Large
    {1.5f, 2, 10.0f},  // Small
};

}  // namespace

void GameManager::HandleTableSize(const std::string& size) { SetTableSize(rally::ParseTableSize(size)); }

void GameManager::SetTableSize(std::optional<rally::TableSize> size) {
    state.normalTableQueued = false;
    if (!size) return;
    const TableShape& t = kTableShapes[static_cast<int>(*size)];
    host::SetAnimState(playfieldView.tableAnimator, t.state);
    for (host::SceneObject* half : {playfieldView.tableEnemySideCollider, playfieldView.tablePlayerSideCollider})
        if (half && half->collider) half->collider->size = {t.width, 1.5f};
    state.tableWidth = t.width;
    state.tableModifiedTimer = t.timer;
}
