/*
 * Stands in for the store behind the server's handler, with ordered maps that last as long as the
 * object. A sign-up takes an id and writes an account, a later request counts a hit and looks that
 * account up, and a posted run or added steps land in maps of their own. No call reports a
 * failure: an empty optional comes back just for an account or a run that is not there.
 */
#pragma once
// The games server's state in memory, for fuzzing its request handler without a Redis server:
// the same answers RedisStore gives, kept in maps.
#include <algorithm>

#include "server/Store.h"

namespace fuzz {

class MemoryStore final : public server::Store {
public:
    // Each kind counts apart from one, so two sign-ups and a run get "1", "2" and "1".
    std::optional<std::string> NewId(const std::string& kind) override { return std::to_string(++ids_[kind]); }
    bool CreateAccount(const server::Account& a) override {
        accounts_[a.id] = a;
        return true;
    }
    server::Arrival Arrive(const std::string& bucket, int window, const std::string& account) override {
        server::Arrival out{Hit(bucket, window), std::nullopt};
        if (const auto it = accounts_.find(account); it != accounts_.end()) out.account = it->second;
        return out;
    }
    bool Reachable() override { return true; }
    // The window is ignored: a count only grows while the store lives.
    std::optional<int64_t> Hit(const std::string& bucket, int) override { return ++hits_[bucket]; }
    server::Posting QueueRun(const server::QueuedRun& run, const server::Limit& limit) override {
        // The hit is counted before the check, so a refused run uses up a hit but no id.
        if (*Hit(limit.bucket, limit.windowSeconds) > limit.most) return {server::Posting::Outcome::OverLimit, ""};
        const std::string id = *NewId("run");
        runs_[id] = {{"account", run.account}, {"state", "queued"}, {"score", std::to_string(run.score)}};
        return {server::Posting::Outcome::Queued, id};
    }
    std::optional<std::map<std::string, std::string>> Run(const std::string& id) override {
        const auto it = runs_.find(id);
        if (it == runs_.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::vector<server::BoardEntry>> Top(const std::string&, int) override {
        return std::vector<server::BoardEntry>{};
    }
    std::optional<server::BoardEntry> Place(const std::string&, const std::string& account) override {
        return server::BoardEntry{0, account, "", 0};
    }
    // An empty string means no replay, which GetReplay answers with 404; nullopt would give 503.
    std::optional<std::string> BestReplay(const std::string&) override { return std::string(); }
    std::optional<std::map<std::string, int64_t>> Achievements(const std::string& account) override {
        // An account without steps gets an empty map here, not nullopt.
        return steps_[account];
    }
    std::optional<int64_t> AddSteps(const std::string& account, const std::string& a, int64_t n, int64_t most) override {
        int64_t& s = steps_[account][a];
        // The total stops at the cap: 9990 plus 50 with a cap of 10000 gives 10000.
        s = std::min(s + n, most);
        return s;
    }

    size_t Runs() const { return runs_.size(); }

private:
    std::map<std::string, int64_t> ids_;
    std::map<std::string, server::Account> accounts_;
    std::map<std::string, int64_t> hits_;
    std::map<std::string, std::map<std::string, std::string>> runs_;
    std::map<std::string, std::map<std::string, int64_t>> steps_;
};

}  // namespace fuzz
