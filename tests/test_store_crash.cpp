// The store is killed with SIGKILL mid-write, again and again; every write it reported done
// must be there afterwards, and the file must open without being taken for damaged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "crash/ChildProcess.h"
#include "crash/WriteSequence.h"
#include "platform/sqlite/OpenStore.h"

namespace {

using testing_support::TempDir;
using crash::Child;

struct RunResult {
    uint64_t reported;  // the highest "done N"
    int status;
    std::vector<std::string> otherLines;
};

void Absorb(const std::string& line, RunResult& result) {
    if (line.rfind("done ", 0) == 0) result.reported = std::stoull(line.substr(5));
    else result.otherLines.push_back(line);
}

// Lets the child run until it has reported `writes` more writes (or, with writes == 0, for
// `pause` only), kills it, and collects everything it managed to say.
RunResult RunAndKill(const std::string& dir, uint64_t seed, uint64_t first, uint64_t writes,
                     std::chrono::microseconds pause) {
    RunResult result{first, 0, {}};
    Child child(TABLERALLY_STORE_CHILD, {dir, std::to_string(seed), std::to_string(first)});
    if (!child.Started()) {
        result.otherLines.push_back("could not start " TABLERALLY_STORE_CHILD);
        return result;
    }
    std::string line;
    while (result.reported < first + writes && child.NextLine(line)) Absorb(line, result);
    std::this_thread::sleep_for(pause);
    child.Kill();
    while (child.NextLine(line)) Absorb(line, result);
    result.status = child.Wait();
    return result;
}

using Values = std::map<std::string, host::PrefStore::Value>;

// The keys on which two snapshots disagree, for the failure message.
std::string Differences(const Values& actual, const Values& expected) {
    std::string keys;
    for (const auto& [key, value] : expected) {
        const auto found = actual.find(key);
        if (found == actual.end()) keys += key + " (missing) ";
        else if (found->second != value) keys += key + " (differs) ";
    }
    for (const auto& [key, value] : actual) {
        if (expected.count(key) == 0) keys += key + " (unexpected) ";
    }
    return keys;
}

TEST(StoreCrash, EveryReportedWriteSurvivesSigkill) {
    constexpr int kKills = 80;
    const uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    TempDir dir;

    host::MemoryPrefStore expected;  // the sequence up to `applied`
    uint64_t applied = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // A quarter of the kills land early (during exec, open or creating the file), the
        // rest after a random number of writes plus a random slice of the next one.
        const bool early = random() % 4 == 0;
        const uint64_t writes = early ? 0 : 1 + random() % 300;
        const auto pause = std::chrono::microseconds(random() % (early ? 3000 : 200));
        const RunResult run = RunAndKill(dir.Path(), seed, applied, writes, pause);
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "kill " << kill << ": child ended with status " << run.status << ": "
            << (run.otherLines.empty() ? "" : run.otherLines.front());
        ASSERT_TRUE(run.otherLines.empty()) << run.otherLines.front();

        for (; applied < run.reported; ++applied) crash::Apply(expected, crash::NthWrite(seed, applied));
        // The write after the last reported one may have committed just before the kill.
        host::MemoryPrefStore oneMore = expected;
        crash::Apply(oneMore, crash::NthWrite(seed, applied));

        host::OpenedStore opened = host::OpenDurableStore(dir.Path());
        ASSERT_TRUE(opened.store) << "kill " << kill << ": " << opened.error;
        ASSERT_TRUE(opened.warnings.empty()) << "kill " << kill << ": " << opened.warnings.front();
        // What the killed run left in the log is folded into the file at open; the log then
        // holds at most its header and the one frame that restarted it.
        std::error_code missing;
        EXPECT_LE(std::filesystem::file_size(dir.File("prefs.db-wal"), missing), 32u + 24u + 4096u) << "kill " << kill;
        const auto actual = opened.store->Snapshot();
        if (actual == oneMore.Snapshot() && actual != expected.Snapshot()) {
            expected = oneMore;
            ++applied;
        }
        ASSERT_TRUE(actual == expected.Snapshot()) << "kill " << kill << " after " << run.reported
                                                   << " reported writes: " << Differences(actual, expected.Snapshot());
    }
}

TEST(StoreCrash, AnotherProcessIsRefusedTheDataDir) {
    TempDir dir;
    host::OpenedStore held = host::OpenDurableStore(dir.Path());
    ASSERT_TRUE(held.store) << held.error;

    Child child(TABLERALLY_STORE_CHILD, {dir.Path(), "1", "0"});
    ASSERT_TRUE(child.Started());
    std::vector<std::string> lines;
    for (std::string line; child.NextLine(line);) lines.push_back(line);
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "error tablerally: another game is already running on " + dir.Path());
}

}  // namespace
