// The browser build's module: the game, its console, the renderer and the mixer behind a few
// exported functions that the page (host.js) calls from its event handlers and animation frames.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AtlasText.h"
#include "Snapshot.h"
#include "WebGames.h"
#include "WebUrlOpener.h"
#include "console/BotCommand.h"
#include "console/Console.h"
#include "desktop/Renderer.h"
#include "game/Bot.h"
#include "game/Game.h"
#include "host/HouseAds.h"
#include "host/LocalGames.h"
#include "host/Mixer.h"
#include "host/SandboxPurchases.h"
#include "host/TouchTracker.h"
#include "platform/web/PageImports.h"
#include "platform/web/PageSave.h"
#include "scene/SoundBank.h"
#include "scene/content/Content.h"

#define TR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

constexpr float kFrame = host::GameTime::kFrame;
constexpr int kSampleRate = 48000;

struct Web {
    host::web::PageSave save;
    host::web::WebPrefStore& prefs = save.prefs;
    // The game's clock runs on the page's time between scripts; a script's waits move it on,
    // and the live game keeps that lead after it.
    host::ManualClock clock;
    int64_t leadMicros = 0;
    host::Mixer mixer{kSampleRate};
    game::Game game{prefs, clock, mixer};
    // The services as in the window: a house ad break and the sandbox store's sheet on cards,
    // the purchases and the local player's boards on the page's storage.
    host::HouseAds ads{game.Services().queue, clock, content::HouseAdFeatures()};
    host::SandboxPurchases purchases{game.Services().queue, save.ledger, clock};
    host::LocalGames games{save.tally, game.Services().queue};
    game::LaunchOptions options;
    std::unique_ptr<console::Console> console;
    game::Bot bot{game};
    web::AtlasText text;
    std::unique_ptr<desktop::Renderer> renderer;
    web::WebUrlOpener urls;
    std::unique_ptr<host::TouchTracker> tracker;
    const host::Host* bound = nullptr;
    std::vector<uint32_t> frame;
    int width = 1, height = 1;
    desktop::Viewport area;
    double owed = 0.0;
    bool visible = true;
    // The picture may differ from the one last drawn: a step ran, or a touch, a resize or the
    // page's visibility came. A phone's display at 90 or 120 Hz asks for frames between steps.
    bool stale = true;
    std::string output, errors;
    std::vector<float> audio;
};

Web* app = nullptr;

// The real time the page gave, plus what scripts have waited.
void FollowPage(double nowMillis) {
    const auto micros = static_cast<int64_t>(nowMillis * 1000.0) + app->leadMicros;
    app->clock.Set(micros);
    app->clock.SetOffset(host::web::PageZoneOffsetSeconds(micros));
}

void Bind() {
    if (!app->game.IsLaunched()) return;
    if (&app->game.Host() != app->bound) {
        app->bound = &app->game.Host();
        const host::Host& h = app->game.Host();
        app->tracker = std::make_unique<host::TouchTracker>(h.scene, h.camera, h.canvas);
        app->renderer->Forget();
    }
    const host::Camera& cam = app->game.Host().camera;
    if (cam.pixelWidth != app->area.w || cam.pixelHeight != app->area.h) app->game.SetScreen(app->area.w, app->area.h);
}

// "quit" on a phone's page means the menu: the game starts again where a closed app would.
void RelaunchIfQuit() {
    if (app->game.IsLaunched() && !app->game.Host().quitRequested) return;
    if (app->game.IsLaunched()) app->game.Quit();
    app->game.Launch(app->options);
    Bind();
}

void Step() {
    for (const host::Touch& t : app->tracker->Flush()) app->game.QueueTouch(t);
    app->game.Frame(kFrame);
    app->bot.AfterFrame();
    app->tracker->FireClicks();
    RelaunchIfQuit();
    app->stale = true;
}

void Draw() {
    if (!app->game.IsLaunched()) return;
    Bind();
    app->renderer->Draw(app->game.Host(), app->area, app->tracker ? app->tracker->Pressed() : nullptr, app->frame.data(),
                        app->width, app->height, app->width);
    if (!app->visible) app->renderer->DrawPaused(app->area);
    app->stale = false;
}

host::Vec2 ToGame(float x, float y) {
    return {x - static_cast<float>(app->area.x), static_cast<float>(app->area.h) - (y - static_cast<float>(app->area.y))};
}

}  // namespace

TR_EXPORT(tr_alloc) void* tr_alloc(int size) { return std::malloc(static_cast<size_t>(size > 0 ? size : 1)); }
TR_EXPORT(tr_free) void tr_free(void* p) { std::free(p); }

// Before tr_start: the page's stored items, one call each, by whole name.
TR_EXPORT(tr_store_item) void tr_store_item(const char* name, int nameLength, const char* text, int textLength) {
    if (!app) app = new Web;
    app->save.LoadItem(std::string(name, static_cast<size_t>(nameLength)), std::string(text, static_cast<size_t>(textLength)));
}

TR_EXPORT(tr_load_atlas) int tr_load_atlas(const uint8_t* bytes, int size) {
    if (!app) app = new Web;
    std::string error;
    if (app->text.Load(bytes, static_cast<size_t>(size), error)) return 0;
    std::fprintf(stderr, "tablerally: %s\n", error.c_str());
    return 1;
}

TR_EXPORT(tr_resize) void tr_resize(int width, int height) {
    app->width = std::max(width, 1);
    app->height = std::max(height, 1);
    app->frame.assign(static_cast<size_t>(app->width) * static_cast<size_t>(app->height), 0xff000000u);
    app->area = desktop::FitGameArea(app->width, app->height);
    app->options.screenWidth = app->area.w;
    app->options.screenHeight = app->area.h;
    if (app->console) app->console->Options() = app->options;
    app->stale = true;
    Bind();
}

// Launches the game on a canvas of width x height pixels; 0, or 1 when it cannot start.
TR_EXPORT(tr_start) int tr_start(int width, int height, double seed, double nowMillis) {
    if (!app) app = new Web;
    if (const std::optional<std::string> problem = content::FirstContentProblem(
            content::ShippedCatalogue(), content::ShippedChallengeTemplates(), content::ShippedPowerUps())) {
        std::fprintf(stderr, "tablerally: content: %s\n", problem->c_str());
        return 1;
    }
    app->renderer = std::make_unique<desktop::Renderer>(app->text);
    app->game.SetUrlOpener(&app->urls);
    host::Services& services = app->game.Services();
    services.ads = &app->ads;
    services.purchases = &app->purchases;
    services.games = &app->games;
    services.prompts = {&app->ads, &app->purchases};
    web::AttachGames(services);  // a games server the page opened takes the boards instead
    app->options.seed = static_cast<uint64_t>(seed);
    tr_resize(width, height);
    app->console = std::make_unique<console::Console>(app->game, app->clock, app->prefs, app->options);
    console::AddBotCommand(*app->console, app->bot);
    // The page's services are not the console's doubles: a line that would set one says so.
    for (const char* name : {"ads", "iap", "games"}) {
        app->console->AddCommand(name, std::string(name) + " (not in the page)", [name](const std::vector<std::string>&, std::ostream&) {
            return "'" + std::string(name) + "' sets the console's stand-ins; the page plays on its own services (its cards take taps)";
        });
    }
    FollowPage(nowMillis);
    app->game.Launch(app->options);
    Bind();
    Draw();
    return 0;
}

// One animation frame: the fixed frames owed for `elapsed` seconds (none while hidden, a long
// stall not caught up), then the picture if it may have changed. The pixels are RGBA bytes,
// ready for the canvas.
TR_EXPORT(tr_frame) void tr_frame(double elapsed, double nowMillis) {
    FollowPage(nowMillis);
    app->owed = app->visible ? std::min(app->owed + elapsed, 0.25) : 0.0;
    while (app->owed >= kFrame) {
        Step();
        app->owed -= kFrame;
    }
    if (app->stale) Draw();
}

TR_EXPORT(tr_pixels) const uint32_t* tr_pixels() { return app->frame.data(); }

// Where the frame changed since the page last took it: the rectangles' count (-1: all of it),
// their x, y, w, h at tr_changes. Taking them says the page shows the frame as it is now.
namespace {
std::vector<int32_t> changes;
}  // namespace
TR_EXPORT(tr_take_changes) int tr_take_changes() {
    changes.clear();
    if (!app->renderer) return -1;
    const desktop::Painter::Changes& c = app->renderer->Changed();
    for (const desktop::Painter::ClipRect& r : c.rects) changes.insert(changes.end(), {r.x, r.y, r.w, r.h});
    const int count = c.whole ? -1 : static_cast<int>(c.rects.size());
    app->renderer->Shown();
    return count;
}
TR_EXPORT(tr_changes) const int32_t* tr_changes() { return changes.data(); }
TR_EXPORT(tr_width) int tr_width() { return app->width; }
TR_EXPORT(tr_height) int tr_height() { return app->height; }

// A pointer event in canvas pixels: phase 0 down, 1 move, 2 up; 3 lets every finger go.
TR_EXPORT(tr_touch) void tr_touch(int phase, int finger, float x, float y) {
    if (!app->tracker) return;
    app->stale = true;  // a control held or let go is drawn so at once
    if (phase == 3) { app->tracker->CancelAll(); return; }
    const host::Vec2 p = ToGame(x, y);
    const bool inside = x >= static_cast<float>(app->area.x) && x < static_cast<float>(app->area.x + app->area.w);
    if (phase == 0 && inside) app->tracker->Down(finger, p);
    else if (phase == 1) app->tracker->Move(finger, p);
    else if (phase == 2) app->tracker->Up(finger, p);
}

TR_EXPORT(tr_back) void tr_back() {
    if (app->game.IsLaunched()) app->game.QueueBackKey();
}

TR_EXPORT(tr_visible) void tr_visible(int visible) {
    app->visible = visible != 0;
    app->stale = true;
    if (app->game.IsLaunched()) app->game.SetFocus(app->visible);
    if (!app->visible && app->tracker) app->tracker->CancelAll();
    // A hidden page may be closed without another word: what is not stored yet is tried now.
    if (!app->visible) app->prefs.Checkpoint();
}

// A console script against the live game; 0, or 1 at its first bad line (tr_errors says which).
TR_EXPORT(tr_run) int tr_run(const char* script, int length) {
    std::istringstream in(std::string(script, static_cast<size_t>(length)));
    std::ostringstream out, err;
    const int64_t before = app->clock.NowUtcMicros();
    const int code = app->console->Run(in, out, err);
    app->leadMicros += app->clock.NowUtcMicros() - before;
    app->output = out.str();
    app->errors = err.str();
    RelaunchIfQuit();
    Draw();
    return code;
}
TR_EXPORT(tr_output) const char* tr_output() { return app->output.c_str(); }
TR_EXPORT(tr_output_length) int tr_output_length() { return static_cast<int>(app->output.size()); }
TR_EXPORT(tr_errors) const char* tr_errors() { return app->errors.c_str(); }
TR_EXPORT(tr_errors_length) int tr_errors_length() { return static_cast<int>(app->errors.size()); }

// `frames` stereo frames of the game's sound at 48 kHz, interleaved.
TR_EXPORT(tr_audio) const float* tr_audio(int frames) {
    app->audio.assign(static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
    if (app->visible) app->mixer.Mix(app->audio.data(), frames);
    return app->audio.data();
}
TR_EXPORT(tr_sample_rate) int tr_sample_rate() { return kSampleRate; }

// Makes the clips (a moment's work): the page asks once sound can play, after the first tap,
// so that the first frame does not wait for them. Half the output rate is plenty for these blips.
TR_EXPORT(tr_make_sounds) void tr_make_sounds() {
    for (auto& [name, clip] : scene::SynthesizeSounds(kSampleRate / 2)) app->mixer.AddClip(name, std::move(clip));
}

// Tries the writes the storage refused again; 1 when every write is stored.
TR_EXPORT(tr_checkpoint) int tr_checkpoint() { return app->prefs.Checkpoint() ? 1 : 0; }

// Where the control `name` is showing, as "X Y" in canvas pixels ("" when it is not): for a test's
// real tap on it.
namespace {
std::string where;
}  // namespace
TR_EXPORT(tr_locate) const char* tr_locate(const char* name, int length) {
    where.clear();
    if (!app->game.IsLaunched()) return where.c_str();
    const std::string wanted(name, static_cast<size_t>(length));
    const host::Host& h = app->game.Host();
    for (const auto& o : h.scene.Objects()) {
        if (o->name != wanted || o->space != host::Space::Ui || !o->blocksTouches || !o->ActiveInHierarchy()) continue;
        const host::Vec2 p = h.canvas.CanvasToScreen(h.camera, h.canvas.RectOf(*o, h.camera).Center());
        where = std::to_string(static_cast<float>(app->area.x) + p.x) + " " +
                std::to_string(static_cast<float>(app->area.y + app->area.h) - p.y);
        break;
    }
    return where.c_str();
}
TR_EXPORT(tr_locate_length) int tr_locate_length() { return static_cast<int>(where.size()); }

// The fingerprint of the current game state drawn afresh at width x height (16 hex digits),
// the same as tablerally_web_frame prints natively for the same script.
TR_EXPORT(tr_snapshot) const char* tr_snapshot(int width, int height) {
    static std::string hex;
    if (!app->game.IsLaunched()) return "";
    hex = web::Fingerprint(web::SnapshotRgba(app->game.Host(), app->text, width, height));
    return hex.c_str();
}
