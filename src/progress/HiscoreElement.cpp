/*
 * Switches a leaderboard row between waiting and loaded, and finds the row's parts again on a copy
 * of it. IsLoading blanks the texts and hides the symbols and the watch button behind a marker;
 * Loaded removes only that marker, so the rest stays blank until it is filled in elsewhere. OnCopy
 * matches parts by their position in the tree, so the copy must have the same shape as rowObject.
 */
#include "progress/HiscoreElement.h"

#include "host/SceneEdits.h"

using host::SceneObject;

void HiscoreElement::IsLoading() const {
    if (rowObject) rowObject->groupAlpha = 1.0f;
    host::SetText(posAndScoreText, "");
    host::SetText(scoreText, "");
    host::Show(loadingScoresHolder, true);
    for (SceneObject* symbol : {hiscoreSymbol, levelSymbol, shotsSymbol, watchButton}) host::Show(symbol, false);
}

void HiscoreElement::Loaded() const { host::Show(loadingScoresHolder, false); }

// `part` of the tree at `original`, found at the same place under `copy`; null outside it.
static SceneObject* SamePlace(const SceneObject* original, SceneObject* copy, const SceneObject* part) {
    if (!original || !copy) return nullptr;
    if (original == part) return copy;
    // Both trees are walked in step by child index. A null part matches nothing and stays null on
    // the copy.
    for (size_t k = 0; k < original->Children().size(); ++k)
        if (SceneObject* found = SamePlace(original->Child(k), copy->Child(k), part)) return found;
    return nullptr;
}

HiscoreElement HiscoreElement::OnCopy(SceneObject* copy) const {
    HiscoreElement e;
    e.rowObject = copy;
    e.posAndScoreText = SamePlace(rowObject, copy, posAndScoreText);
    e.scoreText = SamePlace(rowObject, copy, scoreText);
    e.loadingScoresHolder = SamePlace(rowObject, copy, loadingScoresHolder);
    e.hiscoreSymbol = SamePlace(rowObject, copy, hiscoreSymbol);
    e.levelSymbol = SamePlace(rowObject, copy, levelSymbol);
    e.shotsSymbol = SamePlace(rowObject, copy, shotsSymbol);
    e.watchButton = SamePlace(rowObject, copy, watchButton);
    return e;
}

void HiscoreElement::Register(host::Registrar& r) const {
    const auto part = [&r](const char* name, const host::SceneObject* o) { r.Field(name, [o] { return host::Value(o); }); };
    part("object", rowObject);
    part("posAndScoreText", posAndScoreText);
    part("scoreText", scoreText);
    part("loadingScoresHolder", loadingScoresHolder);
    part("hiscoreSymbol", hiscoreSymbol);
    part("levelSymbol", levelSymbol);
    part("shotsSymbol", shotsSymbol);
    part("watchButton", watchButton);
    // The callbacks hold a copy of the row's pointers, so they do not depend on this element, only
    // on the scene objects staying alive.
    r.Method("IsLoading", [row = *this] { row.IsLoading(); });
    r.Method("Loaded", [row = *this] { row.Loaded(); });
}
