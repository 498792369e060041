#pragma once
#include <atomic>
#include <string>

#include "Config.h"
#include "Store.h"

namespace server {

// The verdict on one queued run: its replay played on the game's own core, verified only when
// it ends on the claimed score and experience. A replay of other rules is kept unverified.
Verdict Judge(const std::string& replayBytes, int claimedScore, int claimedExperience);

// One verifier worker: takes runs from the queue (first those a dead worker left pending) until
// `stop`, and settles each once. Returns the process's exit status.
int RunVerifier(const Config& config, const std::atomic<bool>& stop);

}  // namespace server
