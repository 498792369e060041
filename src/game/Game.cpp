#include "game/Game.h"

#include "challenges/TutorialManager.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"
#include "rally/MapManager.h"
#include "rally/PlayerScript.h"
#include "rally/SuperVisionScript.h"
#include "scene/SceneBuilder.h"
#include "scene/ServiceCard.h"

namespace game {

struct Game::World {
    World(host::PrefStore& prefs, host::WallClock& clock, host::SoundOutput& sound, host::Services& services)
        : host(prefs, clock, sound, services), gameManager(host), ball(host), audio(host), superVision(host), data(host),
          tutorial(host) {}

    host::Host host;
    GameManager gameManager;
    BallScript ball;
    AudioManager audio;
    MapManager mapManager;
    SuperVisionScript superVision;
    PlayerScript playerScript;
    DataManager data;
    TutorialManager tutorial;
    scene::ServiceCardView serviceCard;
};

Game::Game(host::PrefStore& prefs, host::WallClock& clock, host::SoundOutput& sound)
    : prefs_(prefs), clock_(clock), sound_(sound) {
    doubles_.Install(ownServices_);
}

Game::~Game() { Quit(); }

host::Host& Game::Host() { return world_->host; }
GameManager& Game::Manager() { return world_->gameManager; }
BallScript& Game::Ball() { return world_->ball; }
AudioManager& Game::Audio() { return world_->audio; }
DataManager& Game::Data() { return world_->data; }

void Game::Launch(const LaunchOptions& options) {
    Quit();
    // A launch starts from the class defaults, as a fresh process would.
    GameManager::ResetClassState();
    GameManager::buildType = options.buildType;

    world_ = std::make_unique<World>(prefs_, clock_, sound_, *services_);
    host::Host& host = world_->host;
    host.random.Seed(options.seed);
    host.analytics.sink = analyticsSink_;
    launchSeed_ = options.seed;
    host.camera.pixelWidth = options.screenWidth;
    host.camera.pixelHeight = options.screenHeight;

    scene::BuildScene(host, {world_->gameManager, world_->ball, world_->mapManager, world_->superVision,
                             world_->playerScript, world_->tutorial});

    world_->serviceCard.Build(host);

    // Creation hooks.
    world_->gameManager.Awake();
    world_->ball.Awake();
    world_->tutorial.Awake();

    RegisterAll();
    pending_ = {};
    firstFrameDone_ = false;
}

void Game::Quit() {
    if (!world_) return;
    world_->host.sequencer.StopAll();
    services_->queue.EndLaunch();
    world_.reset();
    GameManager::instance = nullptr;
    BallScript::instance = nullptr;
    AudioManager::instance = nullptr;
    DataManager::instance = nullptr;
    MapManager::instance = nullptr;
    SuperVisionScript::instance = nullptr;
    PlayerScript::instance = nullptr;
    TutorialManager::instance = nullptr;
}

void Game::RegisterAll() {
    host::Registry& r = world_->host.registry;
    r.Clear();
    world_->gameManager.Register(r);
    world_->ball.Register(r);
    world_->audio.Register(r);
    world_->data.Register(r);
    world_->mapManager.Register(r);
    world_->superVision.Register(r);
    world_->playerScript.Register(r);
    world_->tutorial.Register(r);
}

void Game::Frame(float dt) {
    if (!world_) return;  // before a launch or after a quit there is nothing to run
    host::Host& host = world_->host;
    host.input = std::move(pending_);
    pending_ = {};
    host.time.BeginFrame(dt);
    host.services.queue.Pump();
    world_->serviceCard.Update(host.services);

    if (!firstFrameDone_) {
        firstFrameDone_ = true;
        world_->gameManager.FirstFrame();
    }

    world_->gameManager.Update();
    world_->ball.Update();
    world_->superVision.Update();
    world_->tutorial.Update();

    host.physics.Step();
    host.sequencer.Update(host.time.deltaTime);
    host.scene.AdvanceAnimators(host.time.deltaTime);
    host.sequencer.EndFrame();
}

void Game::SetScreen(int width, int height) {
    host::Host& host = world_->host;
    host.camera.pixelWidth = width;
    host.camera.pixelHeight = height;
    world_->gameManager.FitLayoutToScreen();
}

void Game::SetAnalyticsSink(host::AnalyticsSink* sink) {
    analyticsSink_ = sink;
    if (world_) world_->host.analytics.sink = sink;
}

void Game::SetFocus(bool focused) { GameManager::appFocusOn = focused; }

}  // namespace game
