#pragma once
#include "host/PrefStore.h"

namespace progress {

// At creation, before anything is loaded: an unfinished tutorial and a save from before versioning
// start over from nothing. Keys too damaged to decide that keep the save, with a copy of it.
void WipeUnversionedOrUnfinished(host::PrefStore& prefs);

}  // namespace progress
