// One frame of the window at a phone's 540 x 960 and 1080 x 1920 beside an empty frame (clear
// and present) of the same size, in the same run. Needs a display big enough: tools/bench-window
// runs it under Xvfb.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "console/Console.h"
#include "desktop/Renderer.h"
#include "desktop/TtfText.h"
#include "game/Game.h"

namespace {

// The display and the text pictures, shared by the windows.
struct Display {
    desktop::TextCache text;

    Display() {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) { std::fprintf(stderr, "%s\n", SDL_GetError()); std::exit(1); }
        std::string error;
        if (!text.Init(error)) { std::fprintf(stderr, "%s\n", error.c_str()); std::exit(1); }
    }
};

// One window of a size, with its renderer.
struct Window {
    SDL_Window* window = nullptr;
    std::unique_ptr<desktop::Renderer> renderer;
    int width = 0, height = 0;

    Window(desktop::TextCache& text, int w, int h) : width(w), height(h) {
        window = SDL_CreateWindow("Table Rally bench", 0, 0, w, h, 0);
        if (!window) { std::fprintf(stderr, "%s\n", SDL_GetError()); std::exit(1); }
        renderer = std::make_unique<desktop::Renderer>(text);
    }
    SDL_Surface* Surface() const { return SDL_GetWindowSurface(window); }
};

// The window of the benchmark's size: its arguments are width and height.
Window& TheWindow(const benchmark::State& state) {
    static Display display;
    static std::map<std::pair<int, int>, std::unique_ptr<Window>> windows;
    const std::pair<int, int> size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    std::unique_ptr<Window>& w = windows[size];
    if (!w) w = std::make_unique<Window>(display.text, size.first, size.second);
    return *w;
}

struct Screen {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    game::Game game{prefs, clock, sound};
    std::unique_ptr<console::Console> console;

    Screen(const std::string& script, int width, int height) {
        // A returning player's store: the launch opens on the menu, not in the tutorial.
        prefs.SetInt("TutorialCompleted", 1);
        prefs.SetInt("VerNum", 3);
        game::LaunchOptions options;
        options.screenWidth = width;
        options.screenHeight = height;
        console = std::make_unique<console::Console>(game, clock, prefs, options);
        std::istringstream in(script);
        std::ostringstream out, err;
        if (console->Run(in, out, err) != 0) { std::fprintf(stderr, "%s\n", err.str().c_str()); std::exit(1); }
    }
};

// `live`: the game plays a frame between draws (untimed), so what moves is drawn anew; otherwise
// the same scene is drawn again and again, which the painter's frame cache mostly copies.
void DrawAndPresent(benchmark::State& state, const std::string& script, bool live = false,
                    const char* panel = nullptr) {
    Window& w = TheWindow(state);
    Screen screen(script, w.width, w.height);
    if (panel) screen.game.Host().scene.Find(panel)->SetActive(true);
    w.renderer->Forget();  // a new scene
    const desktop::Viewport area = desktop::FitGameArea(w.width, w.height);
    const desktop::Painter& p = w.renderer->Painting();
    const long long hits = p.CacheHits(), builds = p.CacheBuilds();
    for (auto _ : state) {
        if (live) {
            state.PauseTiming();
            screen.game.Frame();
            state.ResumeTiming();
        }
        SDL_Surface* s = w.Surface();
        w.renderer->Draw(screen.game.Host(), area, nullptr, static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
        SDL_UpdateWindowSurface(w.window);
    }
    state.counters["pixels"] = static_cast<double>(w.renderer->PixelsTouched());
    // Frames started from the cached picture, and pictures made, per frame drawn.
    state.counters["cached"] = benchmark::Counter(static_cast<double>(p.CacheHits() - hits), benchmark::Counter::kAvgIterations);
    state.counters["rebuilt"] = benchmark::Counter(static_cast<double>(p.CacheBuilds() - builds), benchmark::Counter::kAvgIterations);
}

void BM_EmptyFrame(benchmark::State& state) {
    Window& w = TheWindow(state);
    for (auto _ : state) {
        SDL_Surface* s = w.Surface();
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x1d, 0x5c, 0x7a));
        SDL_UpdateWindowSurface(w.window);
    }
}

void BM_MenuFrame(benchmark::State& state) { DrawAndPresent(state, "launch\nwait 1\n"); }

void BM_RallyFrame(benchmark::State& state) {
    DrawAndPresent(state, "seed 3\nlaunch\nwait 0.5\ncall GameManager.StartGame \"Menu\"\nwait 1\nswipe -1 -3.5 -0.6 -0.4\nwait 1\n"
                          "touch began 0 0.2 -3.4\ntick\ntouch moved 0 0.3 -1.6\ntick\n");
}

// The rally in play: the ball and the figures move every frame, the hall and the table stand still.
void BM_RallyLiveFrame(benchmark::State& state) {
    DrawAndPresent(state, "seed 3\nlaunch\nwait 0.5\ncall GameManager.StartGame \"Menu\"\nwait 1\nswipe -1 -3.5 -0.6 -0.4\nwait 1\n"
                          "touch began 0 0.2 -3.4\ntick\ntouch moved 0 0.3 -1.6\ntick\n", true);
}

void BM_MenuLiveFrame(benchmark::State& state) { DrawAndPresent(state, "launch\nwait 1\n", true); }

void BM_EndScreenFrame(benchmark::State& state) {
    DrawAndPresent(state, "seed 3\nlaunch\nwait 0.5\ncall GameManager.StartGame \"Menu\"\nwait 1\nswipe -1 -3.5 -0.6 -0.4\nwait 12\n");
}

// The collection open on the rackets: a scrolling list of pictures over the menu.
void BM_CollectionLiveFrame(benchmark::State& state) {
    DrawAndPresent(state, "launch\nwait 1\ncall CollectionManager.OpenTab 1\n", true, "CollectionPanel");
}

// Each at a phone's two common sizes.
void Sizes(benchmark::internal::Benchmark* b) { b->Args({540, 960})->Args({1080, 1920})->ArgNames({"w", "h"}); }

BENCHMARK(BM_EmptyFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MenuFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RallyFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EndScreenFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MenuLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_RallyLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_CollectionLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
