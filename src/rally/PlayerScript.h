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
    ~PlayerScript() { if (instance == this) instance = nullptr; }
    PlayerScript(const PlayerScript&) = delete;
    PlayerScript& operator=(const PlayerScript&) = delete;

    void Register(host::Registry& r) {
        r.Field("PlayerScript.headSr", headSr);
        r.Field("PlayerScript.headStrokeSr", headStrokeSr);
        r.Field("PlayerScript.bodySr", bodySr);
        r.Field("PlayerScript.bodyStrokeSr", bodyStrokeSr);
        r.Field("PlayerScript.leg1Sr", leg1Sr);
        r.Field("PlayerScript.leg1strokeSr", leg1strokeSr);
        r.Field("PlayerScript.leg2Sr", leg2Sr);
        r.Field("PlayerScript.leg2strokeSr", leg2strokeSr);
        r.Field("PlayerScript.racketSr", racketSr);
        r.Field("PlayerScript.racketStrokeSr", racketStrokeSr);
    }
};
