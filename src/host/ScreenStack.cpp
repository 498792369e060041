/*
 * Works out which screens are open by asking each row's object afresh. Row order is priority: the
 * first open row is the top, and the back key and the tap test both build on that.
 */
#include "host/ScreenStack.h"

namespace host {

const ScreenStack::Row* ScreenStack::Find(const std::string& name) const {
    for (const Row& row : rows_)
        if (row.name == name) return &row;
    return nullptr;
}

bool ScreenStack::IsOpen(const Row& row) {
    const SceneObject* screen = ScreenOf(row);
    return screen && screen->ActiveInHierarchy();
}

bool ScreenStack::IsClosing(const Row& row) {
    if (!IsOpen(row)) return false;
    const SceneObject& screen = *ScreenOf(row);
    // A row's own rule replaces the animator's entirely; with neither, the screen never counts as
    // closing.
    if (row.closing) return row.closing(screen);
    return screen.animator && screen.animator->state != 0;
}

const ScreenStack::Row* ScreenStack::Top() const {
    for (const Row& row : rows_)
        if (IsOpen(row)) return &row;
    return nullptr;
}

bool ScreenStack::Back() const {
    const Row* top = Top();
    if (!top) return false;
    // One already closing swallows the key, so a double press never closes two screens.
    if (!IsClosing(*top) && top->back) top->back();
    return true;
}

ScreenStack::Covers ScreenStack::Covered() const {
    Covers covers;
    for (const Row& row : rows_) {
        if (!row.hidesPlayButton && !row.hidesTopBar) continue;
        if (!IsOpen(row)) continue;
        covers.topBar = covers.topBar || row.hidesTopBar;
        // A closing row with both flags gives topBar true and playButton false, and the loop goes
        // on, since a lower row may still cover the button.
        covers.playButton = covers.playButton || (row.hidesPlayButton && !IsClosing(row));
        if (covers.topBar && covers.playButton) break;
    }
    return covers;
}

bool ScreenStack::InOpenRowBelowTop(const SceneObject& o) const {
    const Row* top = Top();
    // Climbs from the object through its parents, so a control nested deep in a screen is found by
    // that screen; an object under no row gives false.
    for (const SceneObject* a = &o; a; a = a->Parent())
        for (const Row& row : rows_)
            if (&row != top && ScreenOf(row) == a && IsOpen(row)) return true;
    return false;
}

}  // namespace host
