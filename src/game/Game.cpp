/*
 * Builds one launch of the game and runs its frame loop. Launch puts the host, the controllers and
 * the scene view into a single World; Frame then hands the queued input to the host, updates the
 * controllers and advances physics, sequences and animators. What outlives a launch, such as the
 * services, the sinks and the recorder, stays in Game, and what dies with it sits in World. The
 * accessors, Registry and SetScreen reach through the world pointer and need a launch first.
 */
#include "game/Game.h"

#include "game/Controllers.h"
#include "game/Screens.h"
#include "scene/ChallengeUi.h"
#include "scene/SceneBuilder.h"
#include "scene/ServiceCard.h"

namespace game {

// Members are built in this order and destroyed backwards. The controllers are made from the host,
// so it must come before them and go after them.
struct Game::World {
    World(host::PrefStore& prefs, host::WallClock& clock, host::SoundOutput& sound, host::Services& services)
        : host(prefs, clock, sound, services), controllers(host) {}

    host::Host host;
    Controllers controllers;
    scene::ServiceCardView serviceCard;
};

Game::Game(host::PrefStore& prefs, host::WallClock& clock, host::SoundOutput& sound)
    : prefs_(prefs), clock_(clock), sound_(sound) {
    doubles_.Install(ownServices_);
}

Game::~Game() { Quit(); }

host::Host& Game::Host() { return world_->host; }
GameManager& Game::Manager() { return world_->controllers.Get<GameManager>(); }
progress::Economy& Game::Economy() { return world_->controllers.Get<progress::Economy>(); }
BallScript& Game::Ball() { return world_->controllers.Get<BallScript>(); }
AudioManager& Game::Audio() { return world_->controllers.Get<AudioManager>(); }
DataManager& Game::Data() { return world_->controllers.Get<DataManager>(); }
SettingsManager& Game::Settings() { return world_->controllers.Get<SettingsManager>(); }
CollectionManager& Game::Collection() { return world_->controllers.Get<CollectionManager>(); }
ChallengeManager& Game::Challenges() { return world_->controllers.Get<ChallengeManager>(); }

void Game::Launch(const LaunchOptions& options) {
    // A run still waiting in the recorder is handed over here, and two sets of controllers never
    // share the static instance pointers.
    Quit();
    // A launch starts from the class defaults, as a fresh process would.
    GameManager::ResetClassState();
    CollectionManager::ResetClassState();
    rally::state.buildType = options.buildType;

    world_ = std::make_unique<World>(prefs_, clock_, sound_, *services_);
    host::Host& host = world_->host;
    host.random.Seed(options.seed);
    host.launchSeed = options.seed;
    host.analytics.sink = analyticsSink_;
    host.urlOpener = urlOpener_;
    launchSeed_ = options.seed;
    host.camera.pixelWidth = options.screenWidth;
    host.camera.pixelHeight = options.screenHeight;

    const scene::Controllers controllers = scene::Controllers::From(world_->controllers);
    scene::BuildScene(host, controllers);
    scene::BuildChallengeUi(host, world_->controllers.Get<ChallengeManager>(), controllers);
    world_->serviceCard.Build(host);
    // The Awake hooks expect a finished scene, so the builders and the service card come before
    // them.
    world_->controllers.Awake();
    ListScreens(host, world_->controllers, world_->serviceCard);

    registered_ = false;
    recorder_.Attach(host);
    // The lambda captures nothing, so the poster travels as the context pointer.
    if (services_->runs)
        recorder_.SetSink([](void* to, const RunReplay& r) {
            static_cast<host::RunPoster*>(to)->PostRun(EncodeReplay(r), r.score, r.experience);
        }, services_->runs);
    pending_ = {};
    firstFrameDone_ = false;
}

void Game::Quit() {
    if (!world_) return;
    // The recorder goes first, while the services its sink posts to are still in use by this
    // launch.
    recorder_.Flush();
    world_->host.sequencer.StopAll();
    services_->queue.EndLaunch();
    world_.reset();  // each controller clears its own instance
}

host::Registry& Game::Registry() {
    if (!registered_) RegisterAll();
    return Host().registry;
}

void Game::RegisterAll() {
    host::Registry& r = world_->host.registry;
    r.Clear();  // rows a screen added before the first ask are named again below
    world_->controllers.Register(r);
    registered_ = true;
}

void Game::Frame(float dt) {
    if (!world_) return;  // before a launch or after a quit there is nothing to run
    host::Host& host = world_->host;
    // Counts the frame before any controller runs, since the touches and run starts in it are
    // stamped with its number.
    recorder_.BeginFrame(dt, pending_.timeScaleKeyDown);
    host.prefs.RetryUnsaved();
    // Taken and cleared before the updates, so input queued during this frame lands in the next
    // one.
    host.input = std::move(pending_);
    pending_ = {};
    host.time.BeginFrame(dt);
    host.services.queue.Pump();
    world_->serviceCard.Update(host.services);

    if (!firstFrameDone_) {
        firstFrameDone_ = true;
        world_->controllers.FirstFrame();
    }
    world_->controllers.Update();

    host.physics.Step();
    host.sequencer.Update(host.time.deltaTime);
    host.scene.AdvanceAnimators(host.time.deltaTime);
    host.sequencer.EndFrame();
    recorder_.EndFrame();
}

void Game::SetScreen(int width, int height) {
    host::Host& host = world_->host;
    host.camera.pixelWidth = width;
    host.camera.pixelHeight = height;
    Manager().FitLayoutToScreen();
}

void Game::SetAnalyticsSink(host::AnalyticsSink* sink) {
    // Kept for later launches as well as given to the running one.
    analyticsSink_ = sink;
    if (world_) world_->host.analytics.sink = sink;
}

void Game::SetUrlOpener(host::UrlOpener* opener) {
    urlOpener_ = opener;
    if (world_) world_->host.urlOpener = opener;
}

void Game::SetFocus(bool focused) { rally::state.appFocusOn = focused; }

}  // namespace game
