// The program keeps its saved state in a data dir across runs, with the analytics beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "TempDir.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

Ran RunProgram(const TempDir& scratch, const std::string& arguments, const std::string& script) {
    WriteBytes(scratch.File("run.script"), script);
    const std::string command = std::string(TABLERALLY_BINARY) + " --headless --script " + scratch.File("run.script") +
                                " " + arguments + " >" + scratch.File("out") + " 2>" + scratch.File("err");
    const int rc = std::system(command.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadBytes(scratch.File("out")), ReadBytes(scratch.File("err"))};
}

}  // namespace

TEST(ProgramDataDir, ProgressAndAnalyticsSurviveTheProcess) {
    TempDir scratch;
    const std::string dir = scratch.File("data");
    const Ran first = RunProgram(scratch, "--data-dir " + dir,
                                 "store TutorialCompleted int 1\nstore VerNum int 3\nlaunch\ntick\ncall GameManager.ModifyAmount \"Currency\" 25\n"
                                 "call GameManager.StartGame \"Menu\"\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const Ran second = RunProgram(scratch, "--data-dir " + dir, "launch\ntick\nget GameManager.currencyAmount\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "GameManager.currencyAmount = 25\n");
    const std::string analytics = ReadBytes(dir + "/analytics.jsonl");
    EXPECT_NE(analytics.find("{\"event\": \"Games\", \"parameter\": \"Start\", \"value\": 1"), std::string::npos) << analytics;

    // Without a data dir the store lives and dies with the process.
    const Ran memory = RunProgram(scratch, "", "store TutorialCompleted int 1\nstore VerNum int 3\nlaunch\ntick\n"
                                               "get GameManager.currencyAmount\n");
    EXPECT_EQ(memory.out, "GameManager.currencyAmount = 0\n");
}

TEST(ProgramDataDir, AnUnusableDirIsAClearError) {
    TempDir scratch;
    WriteBytes(scratch.File("plain-file"), "x");
    const Ran ran = RunProgram(scratch, "--data-dir " + scratch.File("plain-file"), "launch\n");
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.err.find("tablerally: "), std::string::npos) << ran.err;
    EXPECT_TRUE(ran.out.empty());
    const Ran missing = RunProgram(scratch, "--data-dir", "launch\n");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--data-dir needs a value"), std::string::npos) << missing.err;
}

// While another program holds the store's write lock for the whole run, nothing the run saves
// lands: the player is told once why, and the run fails even though its script succeeded.
TEST(ProgramDataDir, ARunWhoseSavesNeverLandFails) {
    TempDir scratch;
    const std::string dir = scratch.File("data");
    ASSERT_EQ(RunProgram(scratch, "--data-dir " + dir, "store VerNum int 3\n").status, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Ran held = RunProgram(scratch, "--data-dir " + dir, "store VerNum int 4\nstore TutorialCompleted int 1\n");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(held.status, 1);
    EXPECT_EQ(held.err, "tablerally: progress cannot be saved: another program holds the store's write lock (" + dir +
                            "/prefs.db)\n");

    const Ran free = RunProgram(scratch, "--data-dir " + dir, "store VerNum int 4\n");
    EXPECT_EQ(free.status, 0) << free.err;
    EXPECT_EQ(free.err, "");
}
