// One frame of the window at a phone's 540 x 960 and 1080 x 1920 beside an empty frame (clear
// and present) of the same size, in the same run. Needs a display big enough: tools/bench-window
// runs it under Xvfb.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "console/Console.h"
#include "desktop/Presenter.h"
#include "desktop/Renderer.h"
#include "desktop/TtfText.h"
#include "game/Game.h"
#include "host/Scrolling.h"

namespace {

// The display and the text pictures, shared by the windows.
struct Display {
    desktop::TextCache text;

    Display() {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the window sets it
        if (SDL_Init(SDL_INIT_VIDEO) != 0) { std::fprintf(stderr, "%s\n", SDL_GetError()); std::exit(1); }
        std::string error;
        if (!text.Init(error)) { std::fprintf(stderr, "%s\n", error.c_str()); std::exit(1); }
    }
};

// One window of a size, with its painter and the window's way of showing frames (without
// vsync: the frames are timed, not paced).
struct Window {
    SDL_Window* window = nullptr;
    std::unique_ptr<desktop::Renderer> renderer;
    desktop::Presenter presenter;
    int width = 0, height = 0;

    Window(desktop::TextCache& text, int w, int h) : width(w), height(h) {
        window = SDL_CreateWindow("Table Rally bench", 0, 0, w, h, 0);
        std::string error;
        if (!window || !presenter.Open(window, false, error)) { std::fprintf(stderr, "%s%s\n", SDL_GetError(), error.c_str()); std::exit(1); }
        renderer = std::make_unique<desktop::Renderer>(text);
    }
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

    Screen(const std::string& script, int width, int height, bool newPlayer = false) {
        // A returning player's store: the launch opens on the menu, not in the tutorial.
        if (!newPlayer) {
            prefs.SetInt("TutorialCompleted", 1);
            prefs.SetInt("VerNum", 3);
        }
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
// `step`, when given, runs before each live frame (a finger scrolling a list).
// `settle`: live frames drawn before the timed ones. The window draws every frame of the
// script's waits; the bench's window sees the screen first after them, so without these it
// would time the opening every screen plays when first shown.
struct Options {
    bool live = false;
    const char* panel = nullptr;
    bool newPlayer = false;
    std::function<void(game::Game&, int)> step;
    int settle = 30;
};

void DrawAndPresent(benchmark::State& state, const std::string& script, const Options& o) {
    Window& w = TheWindow(state);
    Screen screen(script, w.width, w.height, o.newPlayer);
    if (o.panel) screen.game.Host().scene.Find(o.panel)->SetActive(true);
    w.renderer->Forget();  // a new scene
    const desktop::Viewport area = w.presenter.WholeFrame();
    const desktop::Painter& p = w.renderer->Painting();
    int frame = 0;
    desktop::Presenter& view = w.presenter;
    auto draw = [&] {
        if (view.TakeFrameLost()) w.renderer->FrameLost();
        w.renderer->Draw(screen.game.Host(), area, nullptr, view.Pixels(), view.Width(), view.Height(), view.Pitch());
        view.Present(w.renderer->Changed());
        w.renderer->Shown();
    };
    auto play = [&] {
        if (o.step) o.step(screen.game, frame++);
        screen.game.Frame();
    };
    for (int k = 0; o.live && k < o.settle; ++k) {
        play();
        draw();
    }
    const long long hits = p.CacheHits(), builds = p.CacheBuilds(), redraws = p.ChangedRedraws(), copies = p.ScrolledCopies();
    for (auto _ : state) {
        if (o.live) {
            state.PauseTiming();
            play();
            state.ResumeTiming();
        }
        draw();
    }
    state.counters["pixels"] = static_cast<double>(w.renderer->PixelsTouched());
    // Frames started from the cached picture, and pictures made, per frame drawn.
    state.counters["cached"] = benchmark::Counter(static_cast<double>(p.CacheHits() - hits), benchmark::Counter::kAvgIterations);
    state.counters["rebuilt"] = benchmark::Counter(static_cast<double>(p.CacheBuilds() - builds), benchmark::Counter::kAvgIterations);
    // Frames drawn only where they differ from the one before.
    state.counters["changed"] = benchmark::Counter(static_cast<double>(p.ChangedRedraws() - redraws), benchmark::Counter::kAvgIterations);
    // Scrolled lists copied from their own pictures.
    state.counters["listcopy"] = benchmark::Counter(static_cast<double>(p.ScrolledCopies() - copies), benchmark::Counter::kAvgIterations);
}

void DrawAndPresent(benchmark::State& state, const std::string& script, bool live = false, const char* panel = nullptr) {
    Options o;
    o.live = live;
    o.panel = panel;
    DrawAndPresent(state, script, o);
}

void BM_EmptyFrame(benchmark::State& state) {
    Window& w = TheWindow(state);
    for (auto _ : state) w.presenter.Blank();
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

// The collection's opening, the frames after it shows: its parts pop in one after another.
void BM_CollectionOpeningFrame(benchmark::State& state) {
    Options o;
    o.live = true;
    o.panel = "CollectionPanel";
    o.settle = 0;
    DrawAndPresent(state, "launch\nwait 1\ncall CollectionManager.OpenTab 1\n", o);
}

// The collection's list scrolled by a finger: down a while, then back up.
void BM_CollectionScrollingFrame(benchmark::State& state) {
    Options o;
    o.live = true;
    o.panel = "CollectionPanel";
    o.step = [](game::Game& game, int frame) {
        for (const auto& obj : game.Host().scene.Objects())
            if (obj->scroll && obj->ActiveInHierarchy()) host::ScrollBy(*obj, frame / 60 % 2 ? -6.0f : 6.0f);
    };
    DrawAndPresent(state, "launch\nwait 1\ncall CollectionManager.OpenTab 1\nwait 1\n", o);
}

const char* const kRun = "seed 3\nlaunch\nwait 0.5\ncall GameManager.StartGame \"Menu\"\nwait 1\nswipe -1 -3.5 -0.6 -0.4\n";

void BM_EndScreenLiveFrame(benchmark::State& state) { DrawAndPresent(state, std::string(kRun) + "wait 12\n", true); }
void BM_PurchaseLiveFrame(benchmark::State& state) {
    DrawAndPresent(state, "launch\nwait 1\ncall CollectionManager.OpenTab 1\nwait 1\ncall CollectionManager.OpenPurchaseScreen Ball 1\nwait 1\n",
                   true, "CollectionPanel");
}
void BM_UnlocksLiveFrame(benchmark::State& state) {
    DrawAndPresent(state, "launch\nwait 1\ncall GameManager.ModifyExperience 900\nwait 0.5\ncall CollectionManager.OpenUnlocksScreen\nwait 1.5\n", true);
}
void BM_ChallengesLiveFrame(benchmark::State& state) {
    DrawAndPresent(state, "launch\nwait 1\ncall ChallengeManager.OpenChallengeScren\nwait 1\n", true);
}
void BM_ShopLiveFrame(benchmark::State& state) {
    DrawAndPresent(state, "launch\nwait 1\ncall StoreManager.OpenFullScreenStore\nwait 1\n", true);
}
void BM_GiftLiveFrame(benchmark::State& state) {
    // The gift is free: its bubbles burst one by one.
    DrawAndPresent(state, "launch\nwait 1\nset GameManager.freeGiftTimer 0\ncall StoreManager.OpenGiftScreen true\nwait 1\n", true);
}
void BM_OffersLiveFrame(benchmark::State& state) {
    DrawAndPresent(state, "launch\nwait 1\ncall CollectionManager.OpenPlugScreen \"Store\" \"Diamonds\"\nwait 1\n", true);
}
void BM_LeaderboardsLiveFrame(benchmark::State& state) {
    DrawAndPresent(state, "launch\nwait 1\ncall SocialManager.OpenFullLeaderboards\nwait 1\n", true);
}
void BM_SettingsLiveFrame(benchmark::State& state) {
    DrawAndPresent(state, "launch\nwait 1\ncall SettingsManager.OpenSettings\nwait 1\n", true);
}
void BM_TutorialLiveFrame(benchmark::State& state) {
    Options o;
    o.live = true;
    o.newPlayer = true;  // the first start opens on the lesson
    DrawAndPresent(state, "launch\nwait 4\n", o);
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
BENCHMARK(BM_CollectionOpeningFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(18);
BENCHMARK(BM_CollectionScrollingFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_EndScreenLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_PurchaseLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_UnlocksLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_ChallengesLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_ShopLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_GiftLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_OffersLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_LeaderboardsLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_SettingsLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_TutorialLiveFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
