#pragma once
#include <functional>
#include <string>

#include "host/Host.h"
#include "scene/Palette.h"

class GameManager;
class BallScript;
class MapManager;
class SuperVisionScript;
class PlayerScript;
class TutorialManager;
class PowerUpManager;
class SettingsManager;
class CollectionManager;
class SocialManager;
class StoreManager;
class Purchases;
namespace rally { struct Views; }

namespace scene {

// The authored scene: every object the game shows, made once at launch, with the controllers'
// references filled in. Only the controllers the scene fills are here; each is taken from the
// launch's controller list by its type.
struct Controllers {
    GameManager& gameManager;
    rally::Views& views;  // the rally's screens, for builders that fill only those
    BallScript& ball;
    MapManager& mapManager;
    SuperVisionScript& superVision;
    PlayerScript& playerScript;
    TutorialManager& tutorial;
    PowerUpManager& powerUps;
    SettingsManager& settings;
    CollectionManager& collection;
    SocialManager& social;
    StoreManager& store;
    Purchases& purchases;

    template <typename List>
    static Controllers From(List& list) {
        return {list.template Get<GameManager>(),       list.template Get<GameManager>(), list.template Get<BallScript>(),
                list.template Get<MapManager>(),        list.template Get<SuperVisionScript>(),
                list.template Get<PlayerScript>(),      list.template Get<TutorialManager>(),
                list.template Get<PowerUpManager>(),    list.template Get<SettingsManager>(),
                list.template Get<CollectionManager>(), list.template Get<SocialManager>(),
                list.template Get<StoreManager>(),      list.template Get<Purchases>()};
    }
};

void BuildScene(host::Host& host, const Controllers& c);

// Anchors within a parent's rectangle.
namespace anchor {
inline constexpr host::Vec2 kCenter{0.5f, 0.5f};
inline constexpr host::Vec2 kTop{0.5f, 1.0f};
inline constexpr host::Vec2 kBottom{0.5f, 0.0f};
inline constexpr host::Vec2 kLeft{0.0f, 0.5f};
inline constexpr host::Vec2 kRight{1.0f, 0.5f};
inline constexpr host::Vec2 kBottomLeft{0.0f, 0.0f};
}  // namespace anchor

// Drawing layers of the canvas's screens (sortOrder, higher on top). A screen that can open over
// another is drawn over it, in the order the back key closes them (game/Screens.cpp).
namespace layer {
inline constexpr int kCollection = 2;
inline constexpr int kTopBar = 3;  // over the in-play score and the end screen, under every pop-up
inline constexpr int kAdditional = 14;
inline constexpr int kChallenges = 15;
inline constexpr int kLeaderboards = 17;
inline constexpr int kPurchase = 30;
inline constexpr int kFullScreenStore = 31;
inline constexpr int kGift = 32;
inline constexpr int kOffers = 33;
inline constexpr int kUnlocks = 34;
inline constexpr int kSettings = 35;
inline constexpr int kAskForRate = 36;
inline constexpr int kQuit = 37;
inline constexpr int kWhatsNew = 38;
}  // namespace layer

// Building blocks shared by the scene's parts.
host::SceneObject* MakeWorld(host::Host& host, const std::string& name, host::SceneObject* parent,
                             const std::string& shape, host::Vec2 pos, host::Vec2 size, host::Color color);
host::SceneObject* MakeUi(host::Host& host, const std::string& name, host::SceneObject* parent,
                          host::Vec2 anchor, host::Vec2 pos, host::Vec2 size);
host::SceneObject* MakePanel(host::Host& host, const std::string& name, host::SceneObject* parent,
                             host::Vec2 anchor, host::Vec2 pos, host::Vec2 size, host::Color color,
                             const std::string& shape = "roundrect");
host::SceneObject* MakeText(host::Host& host, const std::string& name, host::SceneObject* parent,
                            host::Vec2 anchor, host::Vec2 pos, const std::string& text, float fontSize,
                            host::Color color = palette::kText);
host::SceneObject* MakeButton(host::Host& host, const std::string& name, host::SceneObject* parent,
                              host::Vec2 anchor, host::Vec2 pos, host::Vec2 size, const std::string& label,
                              host::Color color);
// Gives a text the room it may fill beside its neighbours: `width` canvas units from its
// anchored point, to the right (Left), to the left (Right) or both ways (Center).
host::SceneObject* BoxText(host::SceneObject* text, float width, host::Text::Align align);
host::Animator& AddAnimator(host::SceneObject* o, int defaultState = 0);
// A control that clicks as it acts.
void BindClick(host::SceneObject* control, std::function<void()> action);
// A hidden pop-up screen ("State" 0 shown, 1 closing): a veil that keeps taps off what lies
// below, and a panel of the given size.
host::SceneObject* MakeScreen(host::Host& host, const std::string& name, host::Vec2 panelSize, int layer,
                              host::SceneObject** panelOut);

void BuildPlayfield(host::Host& host, const Controllers& c);
void BuildInterface(host::Host& host, const Controllers& c);
void BuildOffers(host::Host& host, const Controllers& c);
void BuildProgressInterface(host::Host& host, GameManager& gm);
void BuildWorld(host::Host& host, const Controllers& c);  // after the playfield
void BuildTutorial(host::Host& host, const Controllers& c);  // after the playfield and the interface
void BuildPowerUps(host::Host& host, const Controllers& c);  // after the playfield and the interface
void BuildMenus(host::Host& host, const Controllers& c);     // after the interface
void BuildLeaderboards(host::Host& host, const Controllers& c);  // after the interface
void BuildStore(host::Host& host, const Controllers& c);     // after the interface

}  // namespace scene
