#pragma once
// The window's insides, shared by its source files (Desktop.h is what the program sees).
#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControlWalk.h"
#include "Desktop.h"
#include "PadPlay.h"
#include "Presenter.h"
#include "Renderer.h"
#include "TtfText.h"
#include "UrlOpener.h"
#include "WindowPlace.h"
#include "console/Console.h"
#include "game/Bot.h"
#include "game/Game.h"
#include "host/TouchTracker.h"
#include "platform/sdl/SdlSound.h"

namespace desktop {

inline constexpr float kFrame = host::GameTime::kFrame;
inline constexpr int kWatchEndFrames = 120;  // a watched run's end stays shown this long

class App final : public host::RunViewer {
public:
    App(const WindowOptions& options, host::PrefStore& prefs, host::AnalyticsSink* analytics)
        : options_(options), prefs_(prefs), analytics_(analytics) {}
    ~App() override;

    bool Init(std::string& error);
    int RunLive();
    int RunScript();
    int RunReplay();
    // A run from the board: played after the frame that asked, in place of the game, which then
    // starts again at its menu.
    void Watch(std::string replay) override { pendingWatch_ = std::move(replay); }

private:
    // Quits the live game, plays the pending run until it has ended (and shown its end a moment)
    // or the back key, and launches the live game again.
    void WatchPending(game::Game& live);
    // The window as the services' viewer for as long as it plays a game that may ask.
    class OfferWatching {
    public:
        OfferWatching(host::Services* services, host::RunViewer* viewer);
        ~OfferWatching();
        OfferWatching(const OfferWatching&) = delete;
        OfferWatching& operator=(const OfferWatching&) = delete;

    private:
        host::Services* services_;
    };
    // The replay in a scratch game on a scratch store, looped until the window closes or, when
    // watching from the board, until the watch is over.
    int PlayBack(const game::RunReplay& replay);
    void Bind(game::Game& game);
    void PumpEvents(game::Game& game);
    void Step(game::Game& game, host::ManualClock* clock);
    void StepReplay(game::Game& game);
    void DrawFrame(game::Game& game);
    void Present();
    bool Screenshot(game::Game& game, const std::string& path, std::string& error);
    void AfterFirstPresent();
    void SetWindowIcon();
    WindowPlace FirstPlace() const;
    void RememberPlace();
    void CheckScreenshotOption(game::Game& game);
    int Loop(game::Game& game, host::ManualClock* clock);
    Viewport Area();
    int FingerFor(SDL_FingerID id, bool create);
    void OnKey(const SDL_KeyboardEvent& key, game::Game& game);
    void OnPad(const SDL_Event& e, game::Game& game);
    void OpenPads();
    void FeedPads(game::Game& game);
    void WalkHighlight(WalkStep step);
    void PressHighlight(bool down);
    void KeepHighlight();
    void DropHighlight();
    void AddWindowCommands(console::Console& console, game::Game& game);
    std::string PadCommand(const std::vector<std::string>& args, game::Game& game, console::Console& console);

    WindowOptions options_;
    host::PrefStore& prefs_;
    host::AnalyticsSink* analytics_;
    game::Bot* bot_ = nullptr;  // plays after each frame when on
    game::ReplayPlayer* replay_ = nullptr;  // plays the frames instead of the player
    bool replayTold_ = false;
    std::optional<std::string> pendingWatch_;
    bool watching_ = false;       // a run from the board, not --replay
    int framesAfterWatch_ = 0;    // shown since the watched run ended
    game::LaunchOptions liveLaunch_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_ = std::make_unique<Presenter>();
    bool drawn_ = false;  // our frame holds a picture
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<Renderer> drawer_;
    host::sdl::SdlSound sound_;
    SpawnedUrlOpener urlOpener_;
    bool soundReady_ = false;
    std::unique_ptr<host::TouchTracker> tracker_;
    const host::Host* boundHost_ = nullptr;
    Viewport lastArea_{};
    WindowPlace windowed_;  // the window's size out of full screen
    bool quit_ = false;
    bool focused_ = true;
    bool mouseDown_ = false;
    bool firstPresented_ = false;
    double firstPresentSeconds_ = 0.0;
    double lastPresent_ = 0.0;
    int exitCode_ = 0;
    std::map<SDL_FingerID, int> fingers_;
    // Keys and pads: the control they would press, once they have walked to one.
    static constexpr int kKeyFinger = 100;
    const host::SceneObject* highlight_ = nullptr;
    bool walkingControls_ = false;
    bool pressHeld_ = false;
    Vec2 pressAt_{};
    std::vector<SDL_GameController*> pads_;
    PadPlay padPlay_;
    SDL_Joystick* virtualPad_ = nullptr;  // a script's pad
};

}  // namespace desktop
