/*
 * Judges queued runs by playing their replays, and runs the worker loop that feeds them in.
 * RunVerifier takes a message from the store, loads its run, has Judge compare the played result
 * with the claims, and settles the verdict. A run counts as done only once Settle succeeds; on a
 * failure before that its message stays pending and is claimed again later.
 */
#include "Verifier.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "RedisStore.h"
#include "game/Replay.h"

namespace server {

Verdict Judge(const std::string& replayBytes, int claimedScore, int claimedExperience) {
    Verdict v;
    std::string error;
    const std::optional<game::RunReplay> replay = game::DecodeReplay(replayBytes, error);
    if (!replay) return {"rejected", error, 0, 0};
    // Checked before playing: under other rules the same replay could end differently, which would
    // say nothing about the claim.
    if (replay->rules != game::RunReplay::kRules || replay->demo)
        return {"unverifiable", replay->demo ? "a demo build's run" : "another version's rules", 0, 0};
    const game::ReplayOutcome out = game::PlayReplay(*replay);
    if (!out.finished) return {"rejected", "the replay does not play to an end: " + out.error, 0, 0};
    // Three scores must agree: the one played, the one posted and the one recorded in the replay.
    if (out.score != claimedScore || out.score != replay->score)
        return {"rejected", "the replay ends on " + std::to_string(out.score) + ", not " + std::to_string(claimedScore), 0, 0};
    if (out.experience != claimedExperience) return {"rejected", "the replay pays other experience", 0, 0};
    // The numbers come from the play itself; pay is never claimed, so this is its only source.
    return {"verified", "", out.score, out.experience, out.pay};
}

int RunVerifier(const Config& config, const std::atomic<bool>& stop) {
    RedisStore store(config.redis);
    // Zeroed and filled to one byte short, so a cut-off host name still ends in a null.
    char host[128] = {};
    gethostname(host, sizeof host - 1);
    const std::string consumer = std::string(host) + "-" + std::to_string(getpid());
    bool grouped = false;
    std::string lastError;
    while (!stop) {
        if (!grouped) grouped = store.EnsureGroup();
        std::optional<RedisStore::Message> message;
        // The wait is at most a second, so an idle worker soon sees stop.
        if (!grouped || !store.Next(consumer, config.claimAfterMs, 1000, message)) {
            // A message is printed only when it changes, so a long outage does not fill the log.
            if (store.LastError() != lastError) std::fprintf(stderr, "tablerally-server: %s\n", store.LastError().c_str());
            lastError = store.LastError();
            // The store may come back without its group, so it is ensured again.
            grouped = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            continue;
        }
        if (!message) continue;
        // This verdict stands when the run's hash is missing; Settle then only acknowledges the
        // message.
        Verdict verdict{"rejected", "the run is gone", 0, 0};
        const std::optional<std::optional<QueuedRun>> run = store.Queued(message->run);
        if (!run) continue;  // the store went away: the message stays pending
        if (*run) verdict = Judge((*run)->replay, (*run)->score, (*run)->experience);
        if (!store.Settle(*message, verdict)) {
            std::fprintf(stderr, "tablerally-server: run %s not settled: %s\n", message->run.c_str(), store.LastError().c_str());
            continue;  // left pending: claimed again later
        }
        std::fprintf(stderr, "tablerally-server: run %s %s%s%s\n", message->run.c_str(), verdict.state.c_str(),
                     verdict.reason.empty() ? "" : ": ", verdict.reason.c_str());
    }
    return 0;
}

}  // namespace server
