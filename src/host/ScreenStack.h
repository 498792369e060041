#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/SceneObject.h"

namespace host {

// The screens that can lie over one another, from the top down, and which of them are open. One
// list answers three questions: which screen a tap may reach (only the topmost's controls, and
// what is drawn over it), what the back key closes (the topmost), and whether a screen covers
// the menu's play button. A screen is open while its object shows; nothing is pushed or popped,
// so the list can never disagree with what is on the screen.
class ScreenStack {
public:
    struct Row {
        std::string name;
        // Its object, read when asked: a controller's field, which the scene fills in.
        std::function<SceneObject*()> screen;
        // The back key on it while it is open and not closing; empty takes the key and does nothing.
        std::function<void()> back;
        // Its closing animation plays: it takes the back key and does nothing more. Empty reads
        // the pop-up screens' own rule, animator "State" not 0.
        std::function<bool(const SceneObject&)> closing;
        bool hidesPlayButton = false;
        bool hidesTopBar = false;
        // A tap beside its controls lands on it and goes no further. The end screen's does not:
        // the run a retry starts plays under it while it leaves.
        bool modal = true;
    };

    // Below every row added before it.
    Row& Add(Row row) { return rows_.emplace_back(std::move(row)); }
    void Clear() { rows_.clear(); }
    const std::vector<Row>& Rows() const { return rows_; }
    const Row* Find(const std::string& name) const;

    static SceneObject* ScreenOf(const Row& row) { return row.screen ? row.screen() : nullptr; }
    static bool IsOpen(const Row& row);
    static bool IsClosing(const Row& row);

    // The highest open row, or null.
    const Row* Top() const;
    // The back key: the topmost open screen takes it. False when none is open.
    bool Back() const;
    // Whether an open row with the flag covers: for the play button, one on its way out no longer
    // does. Both in one pass over the rows (asked every frame).
    struct Covers {
        bool playButton = false;
        bool topBar = false;
    };
    Covers Covered() const;

    // Whether an object belongs to an open screen under the topmost: a tap on it is lost.
    bool InOpenRowBelowTop(const SceneObject& o) const;

private:
    std::vector<Row> rows_;
};

}  // namespace host
