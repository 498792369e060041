/*
 * Ties wallet, experience and lives to one preference store and loads the first two.
 */
#include "progress/Economy.h"

namespace progress {

Economy::Economy(host::Host& host) : wallet(host.prefs), xp(host.prefs), lives(host.prefs) { instance = this; }

Economy::~Economy() {
    if (instance == this) instance = nullptr;
}

void Economy::Load() {
    wallet.Load();
    // Needs the level table built first, since the stored amount is clamped to one of its entries.
    xp.Load();
}

}  // namespace progress
