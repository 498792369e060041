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

#include "Icon.h"
#include "Renderer.h"
#include "TtfText.h"
#include "UrlOpener.h"
#include "console/BotCommand.h"
#include "console/Console.h"
#include "game/Bot.h"
#include "game/Game.h"
#include "host/Png.h"
#include "host/TouchTracker.h"
#include "platform/sdl/SdlSound.h"
#include "scene/Palette.h"
#include "scene/SoundBank.h"

namespace desktop {

const char* kWindowHelp = R"(window options (without --headless):
  --window WxH          window size in pixels (default 540x960)
  --fullscreen          fill the screen (F11 switches while playing)
  --screenshot FILE     save a PNG of the window after --after seconds of play, then exit
  --after SECONDS       when the --screenshot is taken (default 1)
  --fast                with --script: frames run as fast as they can be drawn
  --stats               print the start-up time and the peak memory on exit
  --reduced-motion      no shake on a lost point and no squash of the ball on a good shot
With --script the console drives the live game in the window; it adds:
  click NAME                  press the control NAME as a finger would
  screenshot FILE.png         save the window's current frame
  mouse X Y                   click the window at pixel (X, Y), through its event queue
  key escape                  press Esc (the back key) through the window's event queue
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

constexpr float kFrame = host::GameTime::kFrame;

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

class App {
public:
    App(const WindowOptions& options, host::PrefStore& prefs, host::AnalyticsSink* analytics)
        : options_(options), prefs_(prefs), analytics_(analytics) {}
    ~App();

    bool Init(std::string& error);
    int RunLive();
    int RunScript();

private:
    void Bind(game::Game& game);
    void PumpEvents(game::Game& game);
    void Step(game::Game& game, host::ManualClock* clock);
    void DrawFrame(game::Game& game);
    void Present();
    bool Screenshot(game::Game& game, const std::string& path, std::string& error);
    void AfterFirstPresent();
    void SetWindowIcon();
    void CheckScreenshotOption(game::Game& game);
    int Loop(game::Game& game, host::ManualClock* clock);
    Viewport Area() const;
    Vec2 ToGame(float outX, float outY) const;
    bool InGameArea(float outX, float outY) const;
    int FingerFor(SDL_FingerID id, bool create);
    void AddWindowCommands(console::Console& console, game::Game& game);

    WindowOptions options_;
    host::PrefStore& prefs_;
    host::AnalyticsSink* analytics_;
    game::Bot* bot_ = nullptr;  // plays after each frame when on
    SDL_Window* window_ = nullptr;
    SDL_Surface* frame_ = nullptr;         // our own frame when the window's format is not XRGB
    const SDL_Surface* drawnFrom_ = nullptr;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<Renderer> drawer_;
    host::sdl::SdlSound sound_;
    SpawnedUrlOpener urlOpener_;
    bool soundReady_ = false;
    std::unique_ptr<host::TouchTracker> tracker_;
    const host::Host* boundHost_ = nullptr;
    Viewport lastArea_{};
    bool quit_ = false;
    bool focused_ = true;
    bool mouseDown_ = false;
    bool firstPresented_ = false;
    double firstPresentSeconds_ = 0.0;
    double lastPresent_ = 0.0;
    int exitCode_ = 0;
    std::map<SDL_FingerID, int> fingers_;
};

App::~App() {
    drawer_.reset();
    text_.reset();
    if (frame_) SDL_FreeSurface(frame_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool App::Init(std::string& error) {
    // We draw every pixel ourselves into the window's native framebuffer: it starts fast and
    // stays small (no GPU driver is loaded). SDL_FRAMEBUFFER_ACCELERATION in the environment
    // chooses otherwise.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // A window asked larger than the screen costs its pixels in memory and shows none of them.
    // The default size is left to the window manager to fit.
    SDL_DisplayMode screen{};
    if (options_.sizeGiven && !options_.fullscreen && SDL_GetDesktopDisplayMode(0, &screen) == 0 && screen.w > 0 && screen.h > 0 &&
        (options_.width > screen.w || options_.height > screen.h)) {
        error = "--window " + std::to_string(options_.width) + "x" + std::to_string(options_.height) +
                " is larger than the screen (" + std::to_string(screen.w) + "x" + std::to_string(screen.h) + ")";
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Table Rally", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (!window_) { error = std::string("cannot open a window: ") + SDL_GetError(); return false; }
    SDL_SetWindowMinimumSize(window_, 120, 200);
    SetWindowIcon();
    if (!SDL_GetWindowSurface(window_)) { error = std::string("cannot draw in the window: ") + SDL_GetError(); return false; }
    text_ = std::make_unique<TextCache>();
    if (!text_->Init(error)) return false;
    drawer_ = std::make_unique<Renderer>(*text_);
    return true;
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
    // Half the device rate is plenty for these blips and keeps the clips small; the mixer resamples.
    sound_.AddClips(scene::SynthesizeSounds(22050));
}

Viewport App::Area() const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    return surface ? FitGameArea(surface->w, surface->h) : Viewport{0, 0, 1, 1};
}

Vec2 App::ToGame(float outX, float outY) const {
    return {outX - static_cast<float>(lastArea_.x), static_cast<float>(lastArea_.h) - (outY - static_cast<float>(lastArea_.y))};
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
    }
    if (area.w != lastArea_.w || area.h != lastArea_.h || area.x != lastArea_.x) {
        lastArea_ = area;
        if (game.Host().camera.pixelWidth != area.w || game.Host().camera.pixelHeight != area.h)
            game.SetScreen(area.w, area.h);
    }
}

bool App::InGameArea(float outX, float outY) const {
    // The bars beside a pillarboxed game are not the phone's screen: nothing there is a touch.
    return outX >= static_cast<float>(lastArea_.x) && outX < static_cast<float>(lastArea_.x + lastArea_.w) &&
           outY >= static_cast<float>(lastArea_.y) && outY < static_cast<float>(lastArea_.y + lastArea_.h);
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
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) { outW = surface->w; outH = surface->h; }
    const float sx = static_cast<float>(outW) / static_cast<float>(std::max(winW, 1));
    const float sy = static_cast<float>(outH) / static_cast<float>(std::max(winH, 1));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    focused_ = false;
                    sound_.Pause(true);
                    if (game.IsLaunched()) game.SetFocus(false);
                    if (tracker_) tracker_->CancelAll();
                    mouseDown_ = false;
                    fingers_.clear();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    focused_ = true;
                    sound_.Pause(false);
                    if (game.IsLaunched()) game.SetFocus(true);
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    if (game.IsLaunched()) game.QueueBackKey();
                } else if (e.key.keysym.sym == SDLK_s && options_.buildType == "Demo") {
                    if (game.IsLaunched()) game.QueueTimeScaleKey();
                } else if (e.key.keysym.sym == SDLK_F11) {
                    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !tracker_) break;
                if (!InGameArea(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy)) break;
                mouseDown_ = true;
                tracker_->Down(0, ToGame(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_ || !tracker_) break;
                tracker_->Move(0, ToGame(static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID || !tracker_) break;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                const float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -static_cast<float>(e.wheel.y)
                                                                                   : static_cast<float>(e.wheel.y);
                tracker_->Wheel(ToGame(static_cast<float>(mx) * sx, static_cast<float>(my) * sy), notches);
                break;
            }
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !tracker_ || !mouseDown_) break;
                mouseDown_ = false;
                tracker_->Up(0, ToGame(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (!tracker_) break;
                if (e.type == SDL_FINGERDOWN &&
                    !InGameArea(e.tfinger.x * static_cast<float>(outW), e.tfinger.y * static_cast<float>(outH)))
                    break;
                const int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                const Vec2 p = ToGame(e.tfinger.x * static_cast<float>(outW), e.tfinger.y * static_cast<float>(outH));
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
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xff0000 &&
                        surface->format->Gmask == 0xff00 && surface->format->Bmask == 0xff;
    SDL_Surface* target = surface;
    if (!direct) {
        // An unusual window format: draw in our own and let SDL convert.
        if (!frame_ || frame_->w != surface->w || frame_->h != surface->h) {
            if (frame_) SDL_FreeSurface(frame_);
            frame_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
        }
        target = frame_;
    }
    if (!target) return;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    drawer_->Draw(game.Host(), lastArea_, tracker_ ? tracker_->Pressed() : nullptr, static_cast<uint32_t*>(target->pixels),
                  target->w, target->h, target->pitch / 4);
    if (!focused_ && options_.script.empty()) drawer_->DrawPaused(lastArea_);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (!direct) SDL_BlitSurface(frame_, nullptr, surface, nullptr);
    drawnFrom_ = target;
}

void App::Present() {
    SDL_UpdateWindowSurface(window_);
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
    const SDL_Surface* frame = drawnFrom_;
    if (!frame) {
        error = "nothing has been drawn yet";
        return false;
    }
    // Row by row from the frame: a full-screen copy would be the biggest thing the window holds.
    const bool written = host::WritePng(path, frame->w, frame->h, [frame](int y, uint8_t* p) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) + static_cast<size_t>(y) * static_cast<size_t>(frame->pitch));
        for (int x = 0; x < frame->w; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(row[x] >> 16);
            p[1] = static_cast<uint8_t>(row[x] >> 8);
            p[2] = static_cast<uint8_t>(row[x]);
            p[3] = 0xff;
        }
    }, error);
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
        if (!game.IsLaunched() || quit_) break;
        if (game.Host().quitRequested) break;
        DrawFrame(game);
        Present();
        if (!focused_) SDL_Delay(50);
    }
    return exitCode_;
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
    game::LaunchOptions launch;
    launch.buildType = options_.buildType;
    launch.seed = static_cast<uint64_t>(SDL_GetPerformanceCounter());
    const Viewport area = Area();
    launch.screenWidth = area.w;
    launch.screenHeight = area.h;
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
    console.AddCommand("key", "key escape", [this, &game, &console](const std::vector<std::string>& a, std::ostream&) -> std::string {
        if (a.size() != 1 || a[0] != "escape") return "'key' takes escape";
        if (!game.IsLaunched()) return "the game is not launched (use 'launch' first)";
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window_);
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        if (SDL_PushEvent(&e) < 0) return std::string("cannot press a key: ") + SDL_GetError();
        console.RunFrames(1, kFrame);  // the frame after it reads the event
        return "";
    });
    console.AddCommand("screenshot", "screenshot FILE.png", [this, &game](const std::vector<std::string>& a, std::ostream&) -> std::string {
        if (a.size() != 1) return "'screenshot' takes 1 argument(s), got " + std::to_string(a.size());
        if (!game.IsLaunched()) return "the game is not launched (use 'launch' first)";
        std::string error;
        return Screenshot(game, a[0], error) ? "" : error;
    });
}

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
            for (const host::Touch& t : tracker_->Flush()) game.QueueTouch(t);
            tracker_->FireClicks();
        }
        CheckScreenshotOption(game);
        if (quit_) throw ScriptStopped{};
        DrawFrame(game);
        Present();
    });
    // Something on screen before the script's first frame.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
        const auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255.0f)); };
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, byte(palette::kInk.r), byte(palette::kInk.g), byte(palette::kInk.b)));
    }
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

}  // namespace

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
        code = options.script.empty() ? app.RunLive() : app.RunScript();
    }
    if (options.stats) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stderr, "peak memory: %ld KiB resident\n", usage.ru_maxrss);
    }
    return code;
}

}  // namespace desktop
