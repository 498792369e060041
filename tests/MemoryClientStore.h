#pragma once
#include <map>
#include <string>

#include "platform/games/GamesClient.h"

namespace testing_support {

// The games client's account and runs in memory: the tests' and the fuzzer's stand-in for the
// data dir and the page's storage.
struct MemoryClientStore : host::games::ClientStore {
    std::string Account() const override { return account; }
    bool KeepAccount(const std::string& text) override {
        account = text;
        return true;
    }
    std::vector<uint64_t> Runs() const override {
        std::vector<uint64_t> out;
        for (const auto& [n, body] : runs) out.push_back(n);
        return out;
    }
    std::optional<std::string> Run(uint64_t n) const override {
        const auto it = runs.find(n);
        return it == runs.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool KeepRun(uint64_t n, const std::string& body) override {
        runs[n] = body;
        return true;
    }
    void DropRun(uint64_t n) override { runs.erase(n); }

    std::string account;
    std::map<uint64_t, std::string> runs;
};

}  // namespace testing_support
