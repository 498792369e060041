/*
 * Registers console commands that set how the service doubles will answer and print what they
 * recorded. Each setting command checks its words, turns the last one into an index with Choice,
 * and writes the result into the shared doubles. A refused line returns its error text before
 * anything is changed.
 */
#include "console/ServiceCommands.h"

#include <ostream>

namespace console {
namespace {

using Args = std::vector<std::string>;

// The index of `word` in `choices`, or -1.
int Choice(const std::string& word, std::initializer_list<const char*> choices) {
    int index = 0;
    for (const char* c : choices) {
        if (word == c) return index;
        ++index;
    }
    return -1;
}

std::string Ads(host::ConsoleAds& ads, const Args& a) {
    // The size is tested before a[0] is read, so a bare "ads" falls through to the general message
    // at the end.
    if (a.size() == 2 && a[0] == "ready") {
        const int on = Choice(a[1], {"off", "on"});
        if (on < 0) return "'ads ready' takes on or off, not '" + a[1] + "'";
        ads.ready = on == 1;
        return "";
    }
    if (a.size() == 2 && a[0] == "next") {
        // The index is cast straight to AdResult, so the order of these words must follow the
        // enum's values: "finished" gives 2.
        const int result = Choice(a[1], {"failed", "skipped", "finished"});
        if (result < 0) return "'ads next' takes finished, skipped or failed, not '" + a[1] + "'";
        ads.next = static_cast<host::AdResult>(result);
        return "";
    }
    return "'ads' takes ready on|off or next finished|skipped|failed";
}

std::string Iap(host::ConsolePurchases& purchases, const Args& a) {
    if (a.size() != 2 || a[0] != "next") return "'iap' takes next bought|cancelled|failed";
    // Same cast as for ads, but here success comes first: "bought" gives 0 and "failed" 2.
    const int outcome = Choice(a[1], {"bought", "cancelled", "failed"});
    if (outcome < 0) return "'iap next' takes bought, cancelled or failed, not '" + a[1] + "'";
    purchases.next = static_cast<host::ConsolePurchases::Outcome>(outcome);
    return "";
}

std::string Games(host::ConsoleGamesService& games, const Args& a) {
    if (a.size() != 2 || a[0] != "signin") return "'games' takes signin on|off";
    const int on = Choice(a[1], {"off", "on"});
    if (on < 0) return "'games signin' takes on or off, not '" + a[1] + "'";
    games.SetSignInWorks(on == 1);
    return "";
}

}  // namespace

// The commands hold doubles by reference, so it must outlive every call the console makes to them.
void AddServiceCommands(Console& console, host::ConsoleServices& doubles) {
    console.AddCommand("ads", "ads ready on|off | ads next finished|skipped|failed",
                       [&doubles](const Args& a, std::ostream&) { return Ads(doubles.ads, a); });
    console.AddCommand("iap", "iap next bought|cancelled|failed",
                       [&doubles](const Args& a, std::ostream&) { return Iap(doubles.purchases, a); });
    console.AddCommand("games", "games signin on|off",
                       [&doubles](const Args& a, std::ostream&) { return Games(doubles.games, a); });
    console.AddCommand("services", "services", [&doubles](const Args& a, std::ostream& out) -> std::string {
        if (!a.empty()) return "'services' takes 0 argument(s), got " + std::to_string(a.size());
        out << "services = " << doubles.record.Json() << "\n";
        return "";
    });
}

}  // namespace console
