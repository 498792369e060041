#pragma once
#include <concepts>

#include "powerups/PowerUpManager.h"
#include "challenges/ChallengeManager.h"
#include "progress/Economy.h"
#include "shop/Purchases.h"
#include "shop/StoreManager.h"
#include "tutorial/TutorialManager.h"
#include "collection/CollectionManager.h"
#include "host/Host.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "progress/SettingsManager.h"
#include "progress/SocialManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"
#include "rally/MapManager.h"
#include "rally/PlayerScript.h"
#include "rally/SuperVisionScript.h"

namespace game {

// A controller's hooks, each optional: Awake() once the scene is built, FirstFrame() before the
// first update, Update() every frame, Register(registry) for the console.
template <typename C>
concept HasAwake = requires(C& c) { c.Awake(); };
template <typename C>
concept HasFirstFrame = requires(C& c) { c.FirstFrame(); };
template <typename C>
concept HasUpdate = requires(C& c) { c.Update(); };
template <typename C>
concept HasRegister = requires(C& c, host::Registry& r) { c.Register(r); };

// One controller, made from the host when it takes one.
template <typename C>
struct ControllerSlot {
    C controller;
    explicit ControllerSlot(host::Host& host) requires std::constructible_from<C, host::Host&> : controller(host) {}
    explicit ControllerSlot(host::Host&) requires(!std::constructible_from<C, host::Host&>) {}
};

// Every controller of a launch. The list's order is the order of making, of every hook and of
// the frame's updates; destruction runs backwards.
template <typename... C>
class ControllerList : private ControllerSlot<C>... {
public:
    explicit ControllerList(host::Host& host) : ControllerSlot<C>(host)... {}
    ControllerList(const ControllerList&) = delete;
    ControllerList& operator=(const ControllerList&) = delete;

    template <typename T>
    T& Get() { return ControllerSlot<T>::controller; }

    void Awake() { (RunAwake(Get<C>()), ...); }
    void FirstFrame() { (RunFirstFrame(Get<C>()), ...); }
    void Update() { (RunUpdate(Get<C>()), ...); }
    void Register(host::Registry& r) { (RunRegister(Get<C>(), r), ...); }

private:
    template <typename T> static void RunAwake(T& c) { if constexpr (HasAwake<T>) c.Awake(); }
    template <typename T> static void RunFirstFrame(T& c) { if constexpr (HasFirstFrame<T>) c.FirstFrame(); }
    template <typename T> static void RunUpdate(T& c) { if constexpr (HasUpdate<T>) c.Update(); }
    template <typename T> static void RunRegister(T& c, host::Registry& r) { if constexpr (HasRegister<T>) c.Register(r); }
};

// The game's controllers. A new one is its own files and one entry here, placed where its
// update belongs in the frame. The economy comes first: every other one may spend or earn.
using Controllers = ControllerList<progress::Economy, GameManager, CollectionManager, BallScript, AudioManager, MapManager,
                                   SuperVisionScript, PlayerScript, DataManager, SocialManager, TutorialManager,
                                   PowerUpManager, StoreManager, Purchases, SettingsManager, ChallengeManager>;

}  // namespace game
