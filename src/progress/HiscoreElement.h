#pragma once
#include "host/Registry.h"
#include "host/SceneObject.h"

// One row of a leaderboard list: rank and name, score, a loading marker and the board's symbol.
class HiscoreElement {
public:
    host::SceneObject* rowObject = nullptr;  // the row itself, whose copies make the list
    host::SceneObject* posAndScoreText = nullptr;  // "3. name"
    host::SceneObject* scoreText = nullptr;
    host::SceneObject* loadingScoresHolder = nullptr;
    host::SceneObject* hiscoreSymbol = nullptr;
    host::SceneObject* levelSymbol = nullptr;
    host::SceneObject* shotsSymbol = nullptr;
    host::SceneObject* watchButton = nullptr;  // "watch": the entry's best run, where a server keeps it

    void IsLoading() const;  // empty texts, the marker shown, no symbol
    void Loaded() const;     // the marker hidden

    // Read-only, as the objects are now: a board's lists are remade, not edited.
    void Register(host::Registrar& r) const;

    // The same element on a copy of rowObject: each part is the copy's object at the same place.
    HiscoreElement OnCopy(host::SceneObject* copy) const;
};
