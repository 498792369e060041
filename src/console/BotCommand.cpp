/*
 * Adds the "bot" command to the console and hooks the bot into its frames. The handler picks a
 * subcommand by its first word, and each one returns an empty string on success or the error text.
 * "until" drives the game itself by running frames through the console, and since those frames
 * also call the hook, the bot keeps playing while the command waits. The other subcommands only
 * read or change the bot's settings and counts.
 */
#include "console/BotCommand.h"

#include <cmath>
#include <ostream>

#include "rally/GameState.h"

namespace console {

static std::string Seconds(long frames) {
    return host::FormatFloat(static_cast<double>(frames) * host::GameTime::kFrame);
}

static std::string StatsJson(const game::Bot::Stats& s) {
    std::string scores = "[";
    // The comma goes before every score but the first, so an empty list prints as [].
    for (size_t k = 0; k < s.scores.size(); ++k) scores += (k ? ", " : "") + std::to_string(s.scores[k]);
    const game::ScoreTally& t = s.tally;
    return "{\"started\": " + std::to_string(s.runsStarted) + ", \"ended\": " + std::to_string(s.runsEnded) +
           ", \"best\": " + std::to_string(s.best) + ", \"scores\": " + scores + "], \"worst\": " +
           std::to_string(t.Worst()) + ", \"median\": " + host::FormatFloat(t.Median()) +
           ", \"mean\": " + host::FormatFloat(t.Mean()) + ", \"reached100\": " + std::to_string(t.AtLeast(100)) +
           ", \"seconds\": " + Seconds(s.framesOn) + ", \"secondsInRuns\": " + Seconds(s.framesInRuns) +
           ", \"purchases\": " + std::to_string(s.purchases) + ", \"claims\": " + std::to_string(s.claims) + "}";
}

static std::string Until(Console& console, game::Bot& bot, const std::vector<std::string>& a) {
    if (a.size() != 3 && a.size() != 4) return "'bot until' takes score|runs|starts N [SECONDS]";
    const std::string& what = a[1];
    if (what != "score" && what != "runs" && what != "starts") return "'" + what + "' is not score, runs or starts";
    long long n;
    if (!host::ParseInt(a[2], n) || n < 0) return "'" + a[2] + "' is not a whole number >= 0";
    double seconds = 600.0;
    // The limit of 1e6 seconds keeps the frame count finite, at 60 million.
    if (a.size() == 4 && (!host::ParseFloat(a[3], seconds) || seconds <= 0.0 || seconds > 1e6))
        return "'" + a[3] + "' is not a number of seconds";
    if (auto e = console.RequireLaunched(); !e.empty()) return e;
    if (!bot.Enabled()) return "the bot is off (use 'bot on' first)";
    // Runs and starts count from now.
    auto count = [&] { return what == "runs" ? bot.RunsEndedEver() : bot.RunsStartedEver(); };
    // With 7 runs ended so far and N of 3, the wait ends when the count reaches 10. A score is
    // compared as it stands, without a starting value.
    const long long from = count();
    auto reached = [&] {
        // A score counts only while a run is on, so one left over from a finished run does not end
        // the wait.
        if (what == "score") return rally::state.gameOn && rally::state.score >= n;
        return count() - from >= n;
    };
    // The default 600 seconds make 36000 frames. The tiny subtraction stops a rounding error from
    // adding a frame.
    const long long frames = static_cast<long long>(std::ceil(seconds * 60.0 - 1e-9));
    // The goal is tested before each frame, so one already met runs none, and the game stops on
    // the very frame that meets it.
    for (long long k = 0; k < frames && !reached(); ++k) console.RunFrames(1, host::GameTime::kFrame);
    if (reached()) return "";
    return "the bot did not reach " + what + " " + a[2] + " in " + host::FormatFloat(seconds) + " s (score " +
           std::to_string(rally::state.score) + ", " + std::to_string(count() - from) + " " + what + " meanwhile)";
}

static std::string Habit(game::Bot& bot, const std::vector<std::string>& a) {
    // A reference, so the assignments below change the bot's own habits.
    game::Bot::Habits& h = bot.GetHabits();
    if (a[0] == "shop") {
        if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return "'bot shop' takes on or off";
        h.shops = a[1] == "on";
        return "";
    }
    if (a.size() == 2 && a[1] == "off") {
        // Zero for both stands for no cap, which is why LOW must be at least 1 below.
        h.capLow = h.capHigh = 0;
        return "";
    }
    long long low, high;
    if (a.size() != 3 || !host::ParseInt(a[1], low) || !host::ParseInt(a[2], high) || low < 1 || high < low ||
        high > 9999)
        return "'bot cap' takes off, or LOW HIGH with 1 <= LOW <= HIGH <= 9999";
    h.capLow = static_cast<int>(low);
    h.capHigh = static_cast<int>(high);
    return "";
}

void AddBotCommand(Console& console, game::Bot& bot) {
    // The hook and the command keep references to the bot, so it must live as long as the console
    // can run frames or commands. The hook is called whether the bot is on or off.
    console.AddFrameHook([&bot] { bot.AfterFrame(); });
    console.AddCommand("bot", "bot on|off | stats | until score|runs|starts N [SECONDS] | shop on|off | cap LOW HIGH|off",
                       [&console, &bot](const std::vector<std::string>& a, std::ostream& out) -> std::string {
        if (a.empty()) return "'bot' takes on, off, stats or until";
        if (a[0] == "on" || a[0] == "off") {
            if (a.size() != 1) return "'bot " + a[0] + "' takes no more arguments";
            bot.SetEnabled(a[0] == "on");
            return "";
        }
        if (a[0] == "stats") {
            out << "bot.stats = " << StatsJson(bot.GetStats()) << "\n";
            return "";
        }
        if (a[0] == "until") return Until(console, bot, a);
        if (a[0] == "shop" || a[0] == "cap") return Habit(bot, a);
        return "'" + a[0] + "' is not on, off, stats, until, shop or cap";
    });
}

}  // namespace console
