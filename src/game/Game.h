#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/ConsoleServices.h"
#include "game/Replay.h"
#include "host/Host.h"

class GameManager;
class BallScript;
class AudioManager;
class DataManager;
class SettingsManager;
class CollectionManager;
class ChallengeManager;
namespace progress { class Economy; }

namespace game {

struct LaunchOptions {
    std::string buildType = "Production";  // or "Demo"
    uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

// One launch of the game on a platform: the host, the scene and the controllers, and the frame
// loop that calls them. Quitting drops all of it; the store keeps what was written.
class Game {
public:
    Game(host::PrefStore& prefs, host::WallClock& clock, host::SoundOutput& sound);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Launch(const LaunchOptions& options);  // builds the scene and runs the creation hooks
    void Quit();
    bool IsLaunched() const { return world_ != nullptr; }
    uint64_t LaunchSeed() const { return launchSeed_; }

    // Input for the next frame.
    void QueueTouch(const host::Touch& touch) { pending_.touches.push_back(touch); }
    // A finger at a world point: the screen pixel it touches, and the point itself exactly.
    void QueueWorldTouch(host::TouchPhase phase, int finger, host::Vec2 world) {
        QueueTouch({finger, phase, WorldToScreen(world), world});
    }
    void QueueBackKey() { pending_.backKeyDown = true; }
    void QueueTimeScaleKey() { pending_.timeScaleKeyDown = true; }

    // Runs one frame of dt unscaled seconds; the first one runs the first-frame hooks.
    void Frame(float dt = host::GameTime::kFrame);

    void SetScreen(int width, int height);  // refits the layout to a new screen size
    void SetFocus(bool focused);

    host::PrefStore& Prefs() { return prefs_; }
    // The runs played, as replays.
    RunRecorder& Recorder() { return recorder_; }

    host::Host& Host();
    // The console's names, made on the first ask of each launch: a launch that no console reads
    // (the window's, the phone's) never spends on them.
    host::Registry& Registry();
    GameManager& Manager();
    progress::Economy& Economy();
    BallScript& Ball();
    AudioManager& Audio();
    DataManager& Data();
    SettingsManager& Settings();
    CollectionManager& Collection();
    ChallengeManager& Challenges();

    // The platform's services for every launch: the console's doubles, or the platform's own
    // given before the first launch (they and their queue must outlive the game).
    host::Services& Services() { return *services_; }
    void SetServices(host::Services& services) { services_ = &services; }
    host::ConsoleServices& ServiceDoubles() { return doubles_; }

    // Where analytics events go besides the launch's own record; null for none.
    void SetAnalyticsSink(host::AnalyticsSink* sink);
    // What opens the links the game asks for; null records them only (Host::openedUrls).
    void SetUrlOpener(host::UrlOpener* opener);

    // A world point as the screen pixel a finger would touch.
    host::Vec2 WorldToScreen(host::Vec2 world) { return Host().camera.WorldToScreen(world); }

private:
    struct World;
    void RegisterAll();

    host::PrefStore& prefs_;
    host::WallClock& clock_;
    host::SoundOutput& sound_;
    host::Services ownServices_;
    host::ConsoleServices doubles_{ownServices_.queue};
    host::Services* services_ = &ownServices_;
    std::unique_ptr<World> world_;
    host::InputFrame pending_;
    bool firstFrameDone_ = false;
    host::AnalyticsSink* analyticsSink_ = nullptr;
    host::UrlOpener* urlOpener_ = nullptr;
    uint64_t launchSeed_ = 0;
    bool registered_ = false;  // the registry holds this launch's names
    RunRecorder recorder_;
};

}  // namespace game
