// The desktop window: SDL set-up, the fixed-step loop, input, and the window's console commands.
#include "Desktop.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include "App.h"
#include "Icon.h"
#include "console/BotCommand.h"
#include "console/Console.h"
#include "game/Bot.h"
#include "game/Game.h"
#include "host/Png.h"
#include "host/TouchTracker.h"
#include "platform/sdl/SdlSound.h"
#include "scene/SoundBank.h"

namespace desktop {

const char* kWindowHelp = R"(window options (without --headless):
  --window WxH          window size in pixels, this once (default: the size it had last,
                        at first 540x960 shrunk to fit the screen)
  --fullscreen          fill the screen (F11 switches while playing)
  --screenshot FILE     save a PNG of the window after --after seconds of play, then exit
  --after SECONDS       when the --screenshot is taken (default 1)
  --fast                with --script: frames run as fast as they can be drawn
  --stats               print the start-up time and the peak memory on exit
  --replay FILE         play a run back from its replay (the bytes, or their base64 as the
                        games server gives them); the saved state is not touched
  --replay-speed N      with --replay, or a run watched from the board: N times normal speed
                        (1 to 16, default 1)
  --reduced-motion      no shake on a lost point and no squash of the ball on a good shot
With --script the console drives the live game in the window; it adds:
  click NAME                  press the control NAME as a finger would
  screenshot FILE.png         save the window's current frame
  mouse X Y                   click the window at pixel (X, Y), through its event queue
  highlighted                 the control the keys or a pad would press (none until they walk)
  pad attach                  plug in a pad made up inside SDL; then
  pad button NAME             press and let go of a, b, back, or the d-pad's up, down, left, right
  pad stick left|right X Y    hold a stick at X, Y (each -1 to 1, up is away from the player)
  key KEY                     press KEY through the window's event queue: escape (the back
                              key), up, down, left, right, tab, enter, space or f11
When the script ends the game plays on, unless the script said 'quit'.)";

bool ParseWindowOption(int argc, char** argv, int& i, WindowOptions& o, std::string& error) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
        if (i + 1 >= argc) { error = a + " needs a value"; return false; }
        out = argv[++i];
        return true;
    };
    std::string v;
    if (a == "--fullscreen") { o.fullscreen = true; return true; }
    if (a == "--fast") { o.fast = true; return true; }
    if (a == "--stats") { o.stats = true; return true; }
    if (a == "--replay") return value(o.replay);
    if (a == "--replay-speed") {
        if (!value(v)) return false;
        char extra = 0;
        if (std::sscanf(v.c_str(), "%d%c", &o.replaySpeed, &extra) != 1 || o.replaySpeed < 1 || o.replaySpeed > 16) {
            error = "--replay-speed is a number from 1 to 16, not '" + v + "'";
            return false;
        }
        return true;
    }
    if (a == "--reduced-motion") { o.reducedMotion = true; return true; }
    if (a == "--window") {
        if (!value(v)) return false;
        // Digits only, read without wrapping: 4294967836 is no 540.
        int w = 0, h = 0;
        const size_t x = v.find_first_of("xX");
        const auto number = [](const std::string& text, int& out) {
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
            return !text.empty() && text[0] != '-' && ec == std::errc() && end == text.data() + text.size();
        };
        if (x == std::string::npos || !number(v.substr(0, x), w) || !number(v.substr(x + 1), h) || w < 120 || h < 200 ||
            w > 16384 || h > 16384) {
            error = "--window is WIDTHxHEIGHT, at least 120x200 (for example 540x960), not '" + v + "'";
            return false;
        }
        o.width = w;
        o.height = h;
        o.sizeGiven = true;
        return true;
    }
    if (a == "--screenshot") return value(o.screenshot);
    if (a == "--after") {
        if (!value(v)) return false;
        char* end = nullptr;
        o.after = std::strtod(v.c_str(), &end);
        if (end == v.c_str() || *end || !(o.after >= 0.0) || o.after > 3600.0) {
            error = "--after is a number of seconds from 0 to 3600, not '" + v + "'";
            return false;
        }
        return true;
    }
    return false;
}

namespace {


double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Seconds since this process was started, from the kernel's record (10 ms steps).
double SecondsSinceExec() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    for (int k = 3; k <= 22 && fields >> f; ++k)
        if (k == 22) {
            std::ifstream up("/proc/uptime");
            double uptime = 0;
            up >> uptime;
            return uptime - std::stod(f) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    return -1.0;
}

// Whether a console line works on a launched game (the rest set up the launch, or ask the store).
bool NeedsGame(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command) || command[0] == '#') return false;
    static const char* const kBeforeLaunch[] = {"seed", "screen", "clock", "advance", "store", "prefs", "launch", "relaunch", "quit"};
    for (const char* c : kBeforeLaunch)
        if (command == c) return false;
    return true;
}

// Thrown from a script's frame once the window is to close, to leave the console's line at once.
struct ScriptStopped {};

}  // namespace


App::~App() {
    RememberPlace();
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (virtualPad_) SDL_JoystickClose(virtualPad_);
    drawer_.reset();
    text_.reset();
    presenter_.reset();  // before its window
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// The game takes no typed text, so X's input method need not read the locale's compose table
// (twice) on the way to the first frame: SDL starts under the C locale, and the player's is put back.
static bool InitVideo() {
    const char* was = std::getenv("LC_ALL");
    const std::string saved = was ? was : "";
    setenv("LC_ALL", "C", 1);
    const bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (was) setenv("LC_ALL", saved.c_str(), 1);
    else unsetenv("LC_ALL");
    return ok;
}

bool App::Init(std::string& error) {
    // SDL's software renderer draws into the window's own framebuffer, not into another GPU
    // texture (SDL_FRAMEBUFFER_ACCELERATION in the environment chooses otherwise).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (!InitVideo()) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // A window asked larger than the screen costs its pixels in memory and shows none of them.
    // The remembered or first size is shrunk to fit instead (FirstPlace).
    SDL_DisplayMode screen{};
    if (options_.sizeGiven && !options_.fullscreen && SDL_GetDesktopDisplayMode(0, &screen) == 0 && screen.w > 0 && screen.h > 0 &&
        (options_.width > screen.w || options_.height > screen.h)) {
        error = "--window " + std::to_string(options_.width) + "x" + std::to_string(options_.height) +
                " is larger than the screen (" + std::to_string(screen.w) + "x" + std::to_string(screen.h) + ")";
        return false;
    }
    const WindowPlace place = FirstPlace();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && place.height + kTitleBar <= usable.h && place.width <= usable.w) {
        // Centred in what the panels leave, with the title bar inside it too.
        x = usable.x + (usable.w - place.width) / 2;
        y = usable.y + kTitleBar + (usable.h - kTitleBar - place.height) / 2;
    }
    window_ = SDL_CreateWindow("Table Rally", x, y, place.width, place.height, flags);
    if (!window_) { error = std::string("cannot open a window: ") + SDL_GetError(); return false; }
    windowed_ = place;
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    SetWindowIcon();
    // Scripts run flat out with --fast: nothing waits for the display then.
    if (!presenter_->Open(window_, !(options_.fast && !options_.script.empty()), error)) return false;
    if (options_.stats) std::fprintf(stderr, "renderer: %s\n", presenter_->Describe().c_str());
    text_ = std::make_unique<TextCache>();
    if (!text_->Init(error)) return false;
    drawer_ = std::make_unique<Renderer>(*text_);
    return true;
}

// The size given on the command line, else the one remembered, else the phone's; either of the
// last two shrunk to the screen's usable area.
WindowPlace App::FirstPlace() const {
    WindowPlace place{options_.width, options_.height, options_.fullscreen};
    if (options_.sizeGiven) return place;
    if (!options_.placeFile.empty())
        if (const std::optional<WindowPlace> kept = LoadWindowPlace(options_.placeFile)) place = {kept->width, kept->height, kept->fullscreen || options_.fullscreen};
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return place;
    return FitInto(place, RoomFor(usable.w, usable.h));
}

// What the next start opens with: the size the window had out of full screen, and whether it was.
void App::RememberPlace() {
    if (!window_ || options_.sizeGiven || options_.placeFile.empty()) return;
    WindowPlace place = windowed_;
    place.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!SaveWindowPlace(options_.placeFile, place) && options_.stats)
        std::fprintf(stderr, "window: cannot keep its size in %s\n", options_.placeFile.c_str());
}

// The launcher's icon on the window too: the same drawing at a size window managers scale well.
void App::SetWindowIcon() {
    host::RgbaImage icon = DrawIcon(64);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;  // a window without an icon still plays
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

// With no driver chosen, no sound card and no sound server, SDL's ALSA probe finds nothing and
// ALSA prints its complaints on stderr: a machine without a device plays silently and quietly.
static bool NoSoundDevice() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return false;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && (std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", ec) ||
                    std::filesystem::exists(std::filesystem::path(runtime) / "pipewire-0", ec)))
        return false;
    return true;
}

void App::AfterFirstPresent() {
    // Sound comes up once the window shows something: the clips take a moment to make.
    if (NoSoundDevice()) {
        if (options_.stats) std::fprintf(stderr, "sound: none (no sound device)\n");
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        std::string error;
        if (sound_.Open(error)) soundReady_ = true;
        else if (options_.stats) std::fprintf(stderr, "sound: none (%s)\n", error.c_str());
    }
    OpenPads();
    // Half the device rate is plenty for these blips and keeps the clips small; the mixer resamples.
    // Each effect is made when it first plays, and the music as it plays (15 s of samples).
    scene::EffectMakers(22050, [this](const std::string& name, std::function<host::Clip()> make) { sound_.AddLazyClip(name, std::move(make)); });
    sound_.AddClip("music", scene::StreamedMusic(22050));
}

Viewport App::Area() {
    presenter_->Fit();
    return presenter_->WholeFrame();
}

void App::Bind(game::Game& game) {
    if (!game.IsLaunched()) return;
    const Viewport area = Area();
    if (&game.Host() != boundHost_) {
        // A (re)launch made a new scene.
        boundHost_ = &game.Host();
        const host::Host& h = game.Host();
        tracker_ = std::make_unique<host::TouchTracker>(h.scene, h.camera, h.canvas);
        drawer_->Forget();
        drawer_->Feeling().Listen(game.Host());
        drawer_->Feeling().SetReduced(options_.reducedMotion);
        lastArea_ = {};
        DropHighlight();
        pressHeld_ = false;
        padPlay_.Reset();
    }
    if (area.w != lastArea_.w || area.h != lastArea_.h || area.x != lastArea_.x) {
        lastArea_ = area;
        if (game.Host().camera.pixelWidth != area.w || game.Host().camera.pixelHeight != area.h)
            game.SetScreen(area.w, area.h);
    }
}

int App::FingerFor(SDL_FingerID id, bool create) {
    const auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Small ids as a phone gives them: the lowest one not held (the mouse holds 0 while down).
    for (int k = 0; k < 64; ++k) {
        bool used = mouseDown_ && k == 0;
        for (const auto& [other, f] : fingers_) used = used || f == k;
        if (!used) return fingers_[id] = k;
    }
    return -1;
}

void App::PumpEvents(game::Game& game) {
    Bind(game);
    const FrameLayout& view = presenter_->Layout();
    // Touches come as fractions of the window.
    const float fingerW = static_cast<float>(view.winW), fingerH = static_cast<float>(view.winH);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) presenter_->Exposed();
                if (e.window.event == SDL_WINDOWEVENT_RESIZED && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
                    windowed_.width = e.window.data1;
                    windowed_.height = e.window.data2;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    focused_ = false;
                    sound_.Pause(true);
                    if (game.IsLaunched()) game.SetFocus(false);
                    if (tracker_) tracker_->CancelAll();
                    pressHeld_ = false;
                    padPlay_.Reset();
                    mouseDown_ = false;
                    fingers_.clear();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    focused_ = true;
                    sound_.Pause(false);
                    if (game.IsLaunched()) game.SetFocus(true);
                }
                break;
            case SDL_RENDER_DEVICE_RESET: presenter_->DeviceLost(); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: OnKey(e.key, game); break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: OnPad(e, game); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !tracker_) break;
                if (!view.InGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y))) break;
                mouseDown_ = true;
                DropHighlight();
                tracker_->Down(0, view.ToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_ || !tracker_) break;
                tracker_->Move(0, view.ToGame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID || !tracker_) break;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                const float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -static_cast<float>(e.wheel.y)
                                                                                   : static_cast<float>(e.wheel.y);
                tracker_->Wheel(view.ToGame(static_cast<float>(mx), static_cast<float>(my)), notches);
                break;
            }
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !tracker_ || !mouseDown_) break;
                mouseDown_ = false;
                tracker_->Up(0, view.ToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (!tracker_) break;
                if (e.type == SDL_FINGERDOWN && !view.InGame(e.tfinger.x * fingerW, e.tfinger.y * fingerH)) break;
                const int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                const Vec2 p = view.ToGame(e.tfinger.x * fingerW, e.tfinger.y * fingerH);
                if (e.type == SDL_FINGERDOWN) DropHighlight();
                if (e.type == SDL_FINGERDOWN) tracker_->Down(id, p);
                else if (e.type == SDL_FINGERMOTION) tracker_->Move(id, p);
                else {
                    tracker_->Up(id, p);
                    fingers_.erase(e.tfinger.fingerId);
                }
                break;
            }
            default: break;
        }
    }
}

void App::Step(game::Game& game, host::ManualClock* clock) {
    if (replay_) return StepReplay(game);
    FeedPads(game);
    for (const host::Touch& t : tracker_->Flush()) game.QueueTouch(t);
    game.Frame(kFrame);
    if (clock) clock->Advance(kFrame);
    if (bot_) bot_->AfterFrame();
    // A click may quit or relaunch; it runs after the frame that saw the finger.
    tracker_->FireClicks();
}

void App::DrawFrame(game::Game& game) {
    if (!game.IsLaunched()) return;
    Bind(game);
    KeepHighlight();
    drawer_->SetHighlight(walkingControls_ ? highlight_ : nullptr);
    if (presenter_->TakeFrameLost()) drawer_->FrameLost();
    drawer_->Draw(game.Host(), lastArea_, tracker_ ? tracker_->Pressed() : nullptr, presenter_->Pixels(), presenter_->Width(),
                  presenter_->Height(), presenter_->Pitch());
    if (!focused_ && options_.script.empty()) drawer_->DrawPaused(lastArea_);
    drawn_ = true;
}

void App::Present() {
    if (drawn_) {
        presenter_->Present(drawer_->Changed());
        drawer_->Shown();
    } else {
        presenter_->Blank();
    }
    const double now = MonotonicSeconds();
    if (!firstPresented_) {
        firstPresented_ = true;
        firstPresentSeconds_ = SecondsSinceExec();
        if (options_.stats) {
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            std::fprintf(stderr, "first frame presented at unix %lld.%06ld (%.0f ms after exec by /proc)\n",
                         static_cast<long long>(ts.tv_sec), ts.tv_nsec / 1000, firstPresentSeconds_ * 1000.0);
        }
        AfterFirstPresent();
    }
    // Keep to the display's rate rather than spin (scripts with --fast run flat out).
    const bool pace = !(options_.fast && !options_.script.empty());
    if (pace) {
        SDL_DisplayMode mode{};
        const int hz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        const double wait = 1.0 / hz - (now - lastPresent_);
        if (wait > 0.0005) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    lastPresent_ = pace ? MonotonicSeconds() : now;
}

bool App::Screenshot(game::Game& game, const std::string& path, std::string& error) {
    DrawFrame(game);
    if (!drawn_) {
        error = "nothing has been drawn yet";
        return false;
    }
    // Row by row from our frame: a full-screen copy would be the biggest thing the window holds.
    const Presenter& view = *presenter_;
    const bool written = host::WritePng(path, view.ShotWidth(), view.ShotHeight(), [&view](int y, uint8_t* p) { view.ShotRow(y, p); }, error);
    Present();
    return written;
}

void App::CheckScreenshotOption(game::Game& game) {
    if (options_.screenshot.empty() || !game.IsLaunched() || game.Host().time.unscaledTime + 1e-9 < options_.after) return;
    std::string error;
    if (!Screenshot(game, options_.screenshot, error)) {
        std::cerr << "tablerally: " << error << "\n";
        exitCode_ = 1;
    }
    quit_ = true;
}

int App::Loop(game::Game& game, host::ManualClock* clock) {
    double previous = MonotonicSeconds(), owed = 0.0;
    while (!quit_ && game.IsLaunched()) {
        PumpEvents(game);
        const double now = MonotonicSeconds();
        // Fixed 1/60 s frames whatever the display rate; a long stall is not caught up.
        owed = focused_ ? std::min(owed + (now - previous), 0.25) : 0.0;
        previous = now;
        while (owed >= kFrame && game.IsLaunched() && !quit_) {
            Step(game, clock);
            owed -= kFrame;
            CheckScreenshotOption(game);
        }
        if (pendingWatch_ && !replay_) {
            WatchPending(game);
            previous = MonotonicSeconds();
            owed = 0.0;
        }
        if (!game.IsLaunched() || quit_) break;
        if (game.Host().quitRequested) break;
        if (watching_ && framesAfterWatch_ >= kWatchEndFrames) break;
        DrawFrame(game);
        Present();
        if (!focused_) SDL_Delay(50);
    }
    return exitCode_;
}

// The replay's frames, replaySpeed of them per frame shown; the player's touches are not its.
void App::StepReplay(game::Game& game) {
    tracker_->Flush();
    for (int k = 0; k < options_.replaySpeed; ++k) {
        replay_->BeforeFrame();
        game.Frame(kFrame);
    }
    if (replay_->Done() && watching_) ++framesAfterWatch_;
    if (!replay_->Done() || replayTold_) return;
    replayTold_ = true;
    if (!replay_->Error().empty()) std::cerr << "tablerally: the replay stopped: " << replay_->Error() << "\n";
    else std::cout << "the run ended on " << replay_->Score() << "\n" << std::flush;
}

int App::RunReplay() {
    std::ifstream in(options_.replay, std::ios::binary);
    if (!in) {
        std::cerr << "tablerally: cannot open replay '" << options_.replay << "': " << std::strerror(errno) << "\n";
        return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > game::RunReplay::kMostBytes * 2) bytes.clear();
    // Base64 as the games server sends it, a line break or not at the end.
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    if (std::optional<std::string> decoded = game::FromBase64(bytes)) bytes = std::move(*decoded);
    std::string error;
    const std::optional<game::RunReplay> replay = game::DecodeReplay(bytes, error);
    if (!replay) {
        std::cerr << "tablerally: " << options_.replay << ": " << error << "\n";
        return 1;
    }
    return PlayBack(*replay);
}

App::OfferWatching::OfferWatching(host::Services* services, host::RunViewer* viewer) : services_(services) {
    if (services_) services_->viewer = viewer;
}

App::OfferWatching::~OfferWatching() {
    if (services_) services_->viewer = nullptr;
}

void App::WatchPending(game::Game& live) {
    const std::string bytes = std::move(*pendingWatch_);
    pendingWatch_.reset();
    std::string error;
    const std::optional<game::RunReplay> replay = game::DecodeReplay(bytes, error);
    if (!replay) {
        std::cerr << "tablerally: the board's run cannot be watched: " << error << "\n";
        return;
    }
    // One game at a time: the live one is saved and closed, and starts again afterwards.
    live.Quit();
    // A new game's scene may sit where the last one's was: bound afresh, not taken for it.
    boundHost_ = nullptr;
    watching_ = true;
    framesAfterWatch_ = 0;
    PlayBack(*replay);
    watching_ = false;
    boundHost_ = nullptr;
    if (!quit_) live.Launch(liveLaunch_);
}

int App::PlayBack(const game::RunReplay& replay) {
    // A scratch store: watching a run leaves the player's own saved state alone.
    host::MemoryPrefStore scratch;
    host::ManualClock clock;
    game::Game game(scratch, clock, sound_);
    game::ReplayPlayer player(game, replay);
    player.Start();
    replay_ = &player;
    replayTold_ = false;
    DrawFrame(game);
    Present();
    const int code = Loop(game, &clock);
    replay_ = nullptr;
    return code;
}

int App::RunLive() {
    host::SystemClock clock;
    game::Game game(prefs_, clock, sound_);
    if (options_.services) game.SetServices(*options_.services);
    game.SetAnalyticsSink(analytics_);
    game.SetUrlOpener(&urlOpener_);
    game::Bot bot(game);
    bot.SetEnabled(options_.bot);
    bot_ = &bot;
    game::LaunchOptions& launch = liveLaunch_;
    launch.buildType = options_.buildType;
    launch.seed = static_cast<uint64_t>(SDL_GetPerformanceCounter());
    const Viewport area = Area();
    launch.screenWidth = area.w;
    launch.screenHeight = area.h;
    OfferWatching watching(options_.services, this);
    game.Launch(launch);
    DrawFrame(game);
    Present();
    return Loop(game, nullptr);
}

void App::AddWindowCommands(console::Console& console, game::Game& game) {
    console.AddCommand("click", "click NAME", [this, &game, &console](const std::vector<std::string>& a, std::ostream&) -> std::string {
        if (a.size() != 1) return "'click' takes 1 argument(s), got " + std::to_string(a.size());
        if (!game.IsLaunched()) return "the game is not launched (use 'launch' first)";
        Bind(game);
        const host::Host& h = game.Host();
        const host::SceneObject* target = nullptr;
        for (const auto& o : h.scene.Objects())
            if (o->name == a[0] && o->space == host::Space::Ui && (!target || o->ActiveInHierarchy())) target = o.get();
        if (!target) return "no control named '" + a[0] + "'";
        if (!target->blocksTouches) return "'" + a[0] + "' is not a control";
        if (!target->ActiveInHierarchy()) return "'" + a[0] + "' is not showing";
        const Vec2 px = h.canvas.CanvasToScreen(h.camera, h.canvas.RectOf(*target, h.camera).Center());
        const host::SceneObject* hit = h.canvas.HitTest(h.scene, h.camera, px);
        if (hit != target) return "'" + a[0] + "' is covered by '" + (hit ? hit->name : std::string("nothing")) + "'";
        tracker_->Down(9, px);
        console.RunFrames(1, kFrame);
        tracker_->Up(9, px);
        console.RunFrames(1, kFrame);
        return "";
    });
    console.AddCommand("mouse", "mouse X Y", [this, &game, &console](const std::vector<std::string>& a, std::ostream&) -> std::string {
        if (a.size() != 2) return "'mouse' takes 2 argument(s), got " + std::to_string(a.size());
        if (!game.IsLaunched()) return "the game is not launched (use 'launch' first)";
        int x = 0, y = 0;
        try {
            x = std::stoi(a[0]);
            y = std::stoi(a[1]);
        } catch (const std::exception&) {
            return "'mouse' takes window pixels, got '" + a[0] + " " + a[1] + "'";
        }
        // Through the window's own event queue, as a real click comes.
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(window_);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
            console.RunFrames(1, kFrame);
        }
        return "";
    });
    console.AddCommand("key", "key KEY", [this, &game, &console](const std::vector<std::string>& a, std::ostream&) -> std::string {
        static const std::pair<const char*, SDL_Keycode> kKeys[] = {
            {"escape", SDLK_ESCAPE}, {"up", SDLK_UP}, {"down", SDLK_DOWN}, {"left", SDLK_LEFT}, {"right", SDLK_RIGHT},
            {"tab", SDLK_TAB}, {"enter", SDLK_RETURN}, {"space", SDLK_SPACE}, {"f11", SDLK_F11}};
        const auto* key = a.size() == 1 ? std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return a[0] == k.first; })
                                        : std::end(kKeys);
        if (key == std::end(kKeys)) return "'key' takes one of escape, up, down, left, right, tab, enter, space, f11";
        if (!game.IsLaunched()) return "the game is not launched (use 'launch' first)";
        // Down, a frame, up, a frame: as a finger presses and lets go.
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(window_);
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key->second;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key->second);
            if (SDL_PushEvent(&e) < 0) return std::string("cannot press a key: ") + SDL_GetError();
            console.RunFrames(1, kFrame);  // the frame after it reads the event
        }
        return "";
    });
    console.AddCommand("highlighted", "highlighted", [this](const std::vector<std::string>& a, std::ostream& out) -> std::string {
        if (!a.empty()) return "'highlighted' takes 0 argument(s), got " + std::to_string(a.size());
        KeepHighlight();
        out << "highlighted = " << (walkingControls_ && highlight_ ? highlight_->name : std::string("none")) << "\n";
        return "";
    });
    console.AddCommand("pad", "pad attach | pad button NAME | pad stick left|right X Y", [this, &game, &console](const std::vector<std::string>& a, std::ostream&) -> std::string {
        return PadCommand(a, game, console);
    });
    console.AddCommand("screenshot", "screenshot FILE.png", [this, &game](const std::vector<std::string>& a, std::ostream&) -> std::string {
        if (a.size() != 1) return "'screenshot' takes 1 argument(s), got " + std::to_string(a.size());
        if (!game.IsLaunched()) return "the game is not launched (use 'launch' first)";
        std::string error;
        return Screenshot(game, a[0], error) ? "" : error;
    });
}

// A pad made up inside SDL, driven from a script: it reaches the game as a plugged-in one does.
int App::RunScript() {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (options_.script != "-") {
        file.open(options_.script);
        if (!file) {
            std::cerr << "tablerally: cannot open script '" << options_.script << "': " << std::strerror(errno) << "\n";
            return 1;
        }
        in = &file;
    }
    host::ManualClock clock;
    game::Game game(prefs_, clock, sound_);
    if (options_.services) game.SetServices(*options_.services);
    game::LaunchOptions launch;
    launch.buildType = options_.buildType;
    const Viewport area = Area();
    launch.screenWidth = area.w;
    launch.screenHeight = area.h;
    game.SetAnalyticsSink(analytics_);
    game.SetUrlOpener(&urlOpener_);
    console::Console console(game, clock, prefs_, launch);
    AddWindowCommands(console, game);
    // A run watched from the board comes back to a game launched as the script's first was.
    liveLaunch_ = launch;
    OfferWatching watching(options_.services, this);
    // The bot's own hook plays during the script's frames; after it, the window's loop calls it.
    game::Bot bot(game);
    console::AddBotCommand(console, bot);
    bot.SetEnabled(options_.bot);
    // Every frame the script runs is drawn, so it can be watched. A closed window (or SIGTERM)
    // ends the script between two frames, not after the rest of a long 'wait'; each write
    // to the store is durable when it returns, so nothing written is lost.
    console.AddFrameHook([this, &game] {
        if (quit_) throw ScriptStopped{};
        PumpEvents(game);
        if (tracker_ && game.IsLaunched()) {
            FeedPads(game);
            for (const host::Touch& t : tracker_->Flush()) game.QueueTouch(t);
            tracker_->FireClicks();
        }
        if (pendingWatch_ && !replay_) WatchPending(game);
        CheckScreenshotOption(game);
        if (quit_) throw ScriptStopped{};
        DrawFrame(game);
        Present();
    });
    // Something on screen before the script's first frame.
    Present();

    std::string line;
    int lineNo = 0;
    bool launched = false;
    try {
        while (!quit_ && std::getline(*in, line)) {
            ++lineNo;
            // The window always shows a game: the first line that needs one launches it (after a
            // 'quit' the script has said otherwise).
            if (!launched && NeedsGame(line)) console.RunLine("launch", std::cout);
            const std::string error = console.RunLine(line, std::cout);
            launched = launched || game.IsLaunched();
            if (!error.empty()) {
                std::cout.flush();
                std::cerr << "error: line " << lineNo << ": " << error << "\n";
                return 1;
            }
        }
    } catch (const ScriptStopped&) {
        // The window closed mid-line: the frames that line still owed are not played.
    }
    std::cout.flush();
    if (quit_ || !game.IsLaunched()) return exitCode_;
    bot_ = &bot;
    return Loop(game, &clock);  // the game plays on in the window
}

int Run(const WindowOptions& options, host::PrefStore& prefs, host::AnalyticsSink* analytics) {
    int code = 0;
    {
        App app(options, prefs, analytics);
        std::string error;
        if (!app.Init(error)) {
            std::cerr << "tablerally: " << error << "\n";
            if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
                std::cerr << "tablerally: no display here; play in the console (--headless --script FILE) or under "
                             "a virtual one: xvfb-run -a build/tablerally\n";
            return 2;
        }
        code = !options.replay.empty() ? app.RunReplay() : options.script.empty() ? app.RunLive() : app.RunScript();
    }
    if (options.stats) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stderr, "peak memory: %ld KiB resident\n", usage.ru_maxrss);
    }
    return code;
}

}  // namespace desktop
