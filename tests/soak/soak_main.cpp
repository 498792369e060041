// The soak: the autoplayer plays for game hours on the real SQLite store, the game relaunched on a
// fixed period as a player reopens it, with the game's invariants checked after every frame.
// Prints its figures; exit status 1 on any violation, 2 on bad arguments.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/Bot.h"
#include "game/Game.h"
#include "platform/sqlite/OpenStore.h"
#include "progress/DataManager.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"

namespace {

// The address sanitizer holds freed memory back on purpose: resident size says nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = true;
#endif
#else
constexpr bool kMemoryMeasurable = true;
#endif

struct Options {
    double hours = 24.0;
    double relaunchMinutes = 60.0;
    uint64_t seed = 1;
    std::string dir;  // the data dir; a fresh temporary one when empty
    double slackMb = 1.0;
};

struct Figures {
    long frames = 0;
    int launches = 0;
    long runs = 0;
    int best = 0;
    int coins = 0;  // at the last quit, as stored
    int experience = 0;
    size_t objectsFirst = 0;  // scene objects at the end of the first launch
    size_t objectsPeak = 0;
    long rssSettledKb = 0;  // after the first launch, when every pool and cache is in use
    long rssLastKb = 0;
    long rssPeakKb = 0;  // of the samples, which the kernel's own high-water mark may lag
    long violations = 0;
};

long ResidentKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool Finite(host::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Checks one frame; prints each violation (the first few of a kind would do, but they are rare).
class Invariants {
public:
    Invariants(host::PrefStore& prefs, Figures& figures) : prefs_(prefs), figures_(figures) {}

    void Check(game::Game& game, long frame) {
        const progress::Economy& economy = game.Economy();
        frame_ = frame;
        // Every write lands in the store at once: the amounts in play are the stored ones.
        Expect(economy.wallet.coins.amount == prefs_.GetInt(DataManager::currencyPref), "coins differ from the store");
        Expect(economy.wallet.diamonds.amount == prefs_.GetInt(DataManager::specialCurrencyPref),
               "diamonds differ from the store");
        Expect(economy.xp.amount == prefs_.GetInt(DataManager::xpPref), "experience differs from the store");
        Expect(economy.wallet.coins.amount >= 0 && economy.wallet.diamonds.amount >= 0, "a negative wallet");
        Expect(prefs_.UnsavedError().empty(), "a write is not stored: " + prefs_.UnsavedError());
        const bool unlimited = prefs_.GetInt(DataManager::hasPurchasedUnlimitedLivesPref) == 1;
        Expect(unlimited || (rally::state.lives >= 0 && rally::state.lives <= rally::state.maxLives),
               "lives " + std::to_string(rally::state.lives) + " outside [0, " + std::to_string(rally::state.maxLives) + "]");
        Expect(std::isfinite(economy.wallet.coins.shown.shown) && std::isfinite(economy.wallet.diamonds.shown.shown),
               "a shown amount is not a number");
        for (const auto& object : game.Host().scene.Objects()) {
            if (!Finite(object->localPosition) || !Finite(object->localScale)) {
                Expect(false, "'" + object->name + "' is at or scaled by a value that is not a number");
                break;
            }
        }
    }

private:
    void Expect(bool holds, const std::string& what) {
        if (holds) return;
        ++figures_.violations;
        if (figures_.violations <= 20) std::printf("violation: launch %d frame %ld: %s\n", figures_.launches, frame_, what.c_str());
    }

    host::PrefStore& prefs_;
    Figures& figures_;
    long frame_ = 0;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        char* end = nullptr;
        if (arg == "--hours") o.hours = std::strtod(value, &end);
        else if (arg == "--relaunch-minutes") o.relaunchMinutes = std::strtod(value, &end);
        else if (arg == "--seed") o.seed = std::strtoull(value, &end, 10);
        else if (arg == "--slack-mb") o.slackMb = std::strtod(value, &end);
        else if (arg == "--dir") o.dir = value;
        else return false;
        if (end && *end != '\0') return false;
    }
    return o.hours > 0.0 && o.relaunchMinutes > 0.0 && std::isfinite(o.hours) && o.hours <= 24.0 * 365;
}

// One launch: opens the store as a fresh process would, plays, quits and closes it.
bool PlayLaunch(const Options& o, long frames, host::ManualClock& clock, host::RecordingSound& sound, Figures& f) {
    host::OpenedStore opened = host::OpenDurableStore(o.dir);
    for (const std::string& warning : opened.warnings) std::printf("violation: store: %s\n", warning.c_str());
    f.violations += static_cast<long>(opened.warnings.size());
    if (!opened.store) {
        std::printf("violation: store: %s\n", opened.error.c_str());
        ++f.violations;
        return false;
    }
    host::PrefStore& prefs = *opened.store;
    const int coinsBefore = prefs.GetInt(DataManager::currencyPref);
    const bool returning = prefs.GetInt("TutorialCompleted") == 1;

    game::Game game(prefs, clock, sound);
    game::Bot bot(game);
    bot.SetEnabled(true);
    game::LaunchOptions launch;
    launch.seed = o.seed + static_cast<uint64_t>(f.launches);
    game.Launch(launch);
    Invariants invariants(prefs, f);
    for (long k = 0; k < frames; ++k) {
        game.Frame();
        clock.Advance(host::GameTime::kFrame);
        bot.AfterFrame();
        // The first frame loads the store; from then on it and the game must agree.
        invariants.Check(game, f.frames + k);
        if (k == 0 && returning && game.Economy().wallet.coins.amount != coinsBefore) {
            std::printf("violation: launch %d opened with %d coins, the store held %d\n", f.launches,
                        game.Economy().wallet.coins.amount, coinsBefore);
            ++f.violations;
        }
        f.objectsPeak = std::max(f.objectsPeak, game.Host().scene.Objects().size());
    }
    f.frames += frames;
    f.runs += bot.RunsEndedEver();
    f.best = std::max(f.best, bot.GetStats().best);
    if (f.launches == 0) f.objectsFirst = game.Host().scene.Objects().size();
    game.Quit();
    f.coins = prefs.GetInt(DataManager::currencyPref);
    f.experience = prefs.GetInt(DataManager::xpPref);
    if (!prefs.Checkpoint()) {
        std::printf("violation: the store did not take every write: %s\n", prefs.UnsavedError().c_str());
        ++f.violations;
    }
    ++f.launches;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: tablerally_soak [--hours H (24)] [--relaunch-minutes M (60)] [--seed N] "
                             "[--dir DATA_DIR] [--slack-mb MB (1)]\n");
        return 2;
    }
    std::string scratch;
    if (o.dir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tablerally-soak-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("tablerally_soak: mkdtemp");
            return 2;
        }
        scratch = o.dir = pattern;
    }
    const auto started = std::chrono::steady_clock::now();
    const long totalFrames = std::lround(o.hours * 3600.0 * 60.0);
    const long framesPerLaunch = std::max(1L, std::lround(o.relaunchMinutes * 60.0 * 60.0));
    host::ManualClock clock;  // one wall clock over every launch, as a device has
    host::RecordingSound sound;  // one output for the process, as the console's
    Figures f;
    for (long done = 0; done < totalFrames;) {
        const long frames = std::min(framesPerLaunch, totalFrames - done);
        if (!PlayLaunch(o, frames, clock, sound, f)) break;
        done += frames;
        if (f.launches == 1) f.rssSettledKb = ResidentKb();
        f.rssLastKb = ResidentKb();
        f.rssPeakKb = std::max(f.rssPeakKb, f.rssLastKb);
    }
    // Bounded lists and pools stop growing once the first launch has used them.
    if (!kMemoryMeasurable) std::printf("soak: memory not checked under the address sanitizer\n");
    if (kMemoryMeasurable && f.launches > 1 && f.rssLastKb > f.rssSettledKb + static_cast<long>(o.slackMb * 1024.0)) {
        std::printf("violation: memory grew from %ld kB after the first launch to %ld kB\n", f.rssSettledKb, f.rssLastKb);
        ++f.violations;
    }
    if (f.objectsPeak > f.objectsFirst) {
        std::printf("violation: scene objects grew past the first launch's %zu to %zu\n", f.objectsFirst, f.objectsPeak);
        ++f.violations;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak: %.2f game hours in %d launches, %ld frames, %ld runs (best %d) in %.1f s\n",
                static_cast<double>(f.frames) / 216000.0, f.launches, f.frames, f.runs, f.best, seconds);
    std::printf("soak: %d coins and %d experience stored at the end\n", f.coins, f.experience);
    std::printf("soak: scene objects %zu (peak %zu); RSS %ld kB after the first launch, %ld kB at the end, peak %ld kB\n",
                f.objectsFirst, f.objectsPeak, f.rssSettledKb, f.rssLastKb, std::max(f.rssPeakKb, PeakKb()));
    std::printf("soak: %ld violations\n", f.violations);
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
    return f.violations == 0 ? 0 : 1;
}
