#include "progress/SaveWipe.h"

#include <optional>
#include <string>
#include <variant>

#include "progress/DataManager.h"

namespace progress {

namespace {

// Whether the save holds what only runs after the tutorial earn (hiscore, experience, shots).
bool HoldsProgress(const host::PrefStore& prefs) {
    // Not the wallet: coins and diamonds bought elsewhere may come back during the tutorial.
    for (const std::string* key : {&DataManager::hiscorePref, &DataManager::xpPref, &DataManager::totalShotsPref}) {
        const std::optional<host::PrefStore::Value> value = prefs.Find(*key);
        if (value && (!std::holds_alternative<int>(*value) || std::get<int>(*value) != 0)) return true;
    }
    return false;
}

// Why the keys that decide a wipe cannot be trusted; "" when they can.
std::string WipeKeysDamage(const host::PrefStore& prefs) {
    // Already reported, with its copy, when the store was opened.
    if (std::string damage = prefs.Damage(); !damage.empty()) return damage;
    const std::string tutorial = "TutorialCompleted";
    if (prefs.HasKey(tutorial)) {
        const std::optional<host::PrefStore::Value> flag = prefs.Find(tutorial);
        const int* done = flag ? std::get_if<int>(&*flag) : nullptr;
        if (!done || *done != 1) return "'" + tutorial + "' holds a value the game never writes";
    }
    if (prefs.HasKey("VerNum")) {
        const std::optional<host::PrefStore::Value> version = prefs.Find("VerNum");
        if (!version || !std::holds_alternative<int>(*version)) return "'VerNum' holds a value that is no version";
    }
    // Runs count only after both flags are written: a save holding what they earn without one lost a row.
    for (const char* flag : {"TutorialCompleted", "VerNum"}) {
        if (!prefs.HasKey(flag) && HoldsProgress(prefs)) return std::string("'").append(flag).append("' is missing from a save with progress");
    }
    return "";
}

}  // namespace

void WipeUnversionedOrUnfinished(host::PrefStore& prefs) {
    // A wipe on the word of a damaged row would take a whole save with it. The game only ever
    // writes the flag as 1 at the tutorial's end, so a damaged one counts as finished; the
    // version is rewritten straight after.
    if (const std::string damage = WipeKeysDamage(prefs); !damage.empty()) {
        if (prefs.Damage().empty()) prefs.KeepDamagedCopy(damage);
        prefs.SetInt("TutorialCompleted", 1);
        return;
    }
    // An unfinished tutorial starts over from nothing, and so does data from before versioning.
    if (!prefs.HasKey("TutorialCompleted")) prefs.DeleteAll();
    if (!prefs.HasKey("VerNum")) prefs.DeleteAll();
}

}  // namespace progress
