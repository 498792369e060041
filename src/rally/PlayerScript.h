/*
 * Keeps ten scene-object pointers, null until they are filled, and publishes them to the host's
 * registry under "PlayerScript", while a static pointer gives access to the current object.
 */
#pragma once
#include "host/Host.h"

// The player figure's sprite holders; the collection screen dresses them in the chosen
// character and racket.
class PlayerScript {
public:
    static inline PlayerScript* instance = nullptr;

    host::SceneObject* headSr = nullptr;
    host::SceneObject* headStrokeSr = nullptr;
    host::SceneObject* bodySr = nullptr;
    host::SceneObject* bodyStrokeSr = nullptr;
    host::SceneObject* leg1Sr = nullptr;
    host::SceneObject* leg1strokeSr = nullptr;
    host::SceneObject* leg2Sr = nullptr;
    host::SceneObject* leg2strokeSr = nullptr;
    host::SceneObject* racketSr = nullptr;
    host::SceneObject* racketStrokeSr = nullptr;

    PlayerScript() { instance = this; }
    // The newest object takes over the static pointer. Clearing it just when it still points here
    // means that destroying an older object leaves a newer one reachable.
    ~PlayerScript() { if (instance == this) instance = nullptr; }
    PlayerScript(const PlayerScript&) = delete;
    PlayerScript& operator=(const PlayerScript&) = delete;

    void Register(host::Registry& registry) {
        host::Registrar r(registry, "PlayerScript");
        TR_FIELDS(r, headSr, headStrokeSr, bodySr, bodyStrokeSr, leg1Sr, leg1strokeSr, leg2Sr, leg2strokeSr);
        TR_FIELDS(r, racketSr, racketStrokeSr);
    }
};
