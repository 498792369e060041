// Table size: the width of the two halves that every shot is tested against.
#include "rally/GameManager.h"

struct TableSize {
    const char* name;
    float width;
    int state;
    float timer;
};

static constexpr TableSize kTableSizes[] = {
    {"Normal", 2.0f, 0, 0.0f},
    {"Large", 3.0f, 1, 10.0f},
    {"Small", 1.5f, 2, 10.0f},
};

void GameManager::HandleTableSize(const std::string& size) {
    normalTableQueued = false;
    for (const TableSize& t : kTableSizes) {
        if (size != t.name) continue;
        if (tableAnimator && tableAnimator->animator) tableAnimator->animator->SetState(t.state);
        for (host::SceneObject* half : {tableEnemySideCollider, tablePlayerSideCollider})
            if (half && half->collider) half->collider->size = {t.width, 1.5f};
        tableWidth = t.width;
        tableModifiedTimer = t.timer;
        return;
    }
}
