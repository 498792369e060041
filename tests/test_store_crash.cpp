// The store is killed with SIGKILL mid-write, again and again; every write it reported done
// must be there afterwards, and the file must open without being taken for damaged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "crash/WriteSequence.h"
#include "platform/sqlite/OpenStore.h"

extern char** environ;

namespace {

using testing_support::TempDir;

// A running store_child with its stdout on a pipe.
class Child {
public:
    Child(const std::string& dir, uint64_t seed, uint64_t first) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<std::string> args = {TABLERALLY_STORE_CHILD, dir, std::to_string(seed), std::to_string(first)};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, TABLERALLY_STORE_CHILD, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }

    // False at end of output, or when the child says nothing for too long.
    bool NextLine(std::string& line) {
        for (;;) {
            const std::string::size_type end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return false;
            char chunk[4096];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(got));
        }
    }

    void Kill() const { kill(pid_, SIGKILL); }

    int Wait() {
        int status = 0;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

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
    Child child(dir, seed, first);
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
        // What the killed run left in the log is folded into the file at open.
        std::error_code missing;
        EXPECT_EQ(std::filesystem::file_size(dir.File("prefs.db-wal"), missing), 0u) << "kill " << kill;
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

    Child child(dir.Path(), 1, 0);
    ASSERT_TRUE(child.Started());
    std::vector<std::string> lines;
    for (std::string line; child.NextLine(line);) lines.push_back(line);
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "error tablerally: another game is already running on " + dir.Path());
}

}  // namespace
