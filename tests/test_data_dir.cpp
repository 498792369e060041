// The program keeps its saved state in a data dir across runs, with the analytics beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// A wrong or damaged row of a key that decides a wipe is a damaged store: the save stays, a copy
// is kept beside it, and one line says so. Each case leaves progress of 25 coins, a hiscore of 40
// and 300 experience behind, then damages the store between two runs.
TEST(ProgramDataDir, ADamagedWipeKeyKeepsTheSaveAndACopy) {
    struct Case {
        const char* name;
        const char* sql;  // run on prefs.db behind the game's back; nullptr: cut the file's last byte
    };
    const Case cases[] = {
        {"a float", "UPDATE prefs SET kind = 1, value = 1.0 WHERE key = 'TutorialCompleted'"},
        {"the text 1", "UPDATE prefs SET kind = 2, value = '1' WHERE key = 'TutorialCompleted'"},
        {"a word", "UPDATE prefs SET kind = 2, value = 'yes' WHERE key = 'TutorialCompleted'"},
        {"bytes", "UPDATE prefs SET kind = 2, value = X'0100' WHERE key = 'TutorialCompleted'"},
        {"NULL", "UPDATE prefs SET value = NULL WHERE key = 'TutorialCompleted'"},
        {"negative", "UPDATE prefs SET value = -1 WHERE key = 'TutorialCompleted'"},
        {"two", "UPDATE prefs SET value = 2 WHERE key = 'TutorialCompleted'"},
        {"zero", "UPDATE prefs SET value = 0 WHERE key = 'TutorialCompleted'"},
        {"past int", "UPDATE prefs SET value = 1099511627776 WHERE key = 'TutorialCompleted'"},
        {"a kind this game has not", "UPDATE prefs SET kind = 7 WHERE key = 'TutorialCompleted'"},
        {"a version as text", "UPDATE prefs SET kind = 2, value = 'three' WHERE key = 'VerNum'"},
        {"the flag's row deleted", "DELETE FROM prefs WHERE key = 'TutorialCompleted'"},
        {"the version's row deleted", "DELETE FROM prefs WHERE key = 'VerNum'"},
        {"the file cut by a byte", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const std::string dir = scratch.File("data");
        // The flag goes in first: its row then ends the file, where a cut lands.
        ASSERT_EQ(RunProgram(scratch, "--data-dir " + dir,
                             "store TutorialCompleted int 1\nstore VerNum int 3\nstore aaaa int 25\n"
                             "store aaac int 40\nstore aaaf int 300\n").status, 0);
        const std::string db = dir + "/prefs.db";
        if (c.sql) {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(raw, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
            EXPECT_EQ(sqlite3_changes(raw), 1);
            sqlite3_close(raw);
        } else {
            const std::string bytes = ReadBytes(db);
            ASSERT_GT(bytes.size(), 0u);
            WriteBytes(db, bytes.substr(0, bytes.size() - 1));
        }
        const Ran ran = RunProgram(scratch, "--data-dir " + dir, "launch\ntick\nprefs\n");
        ASSERT_EQ(ran.status, 0) << ran.err;
        for (const char* kept : {"\"aaaa\": 25", "\"aaac\": 40", "\"aaaf\": 300", "\"TutorialCompleted\": 1"}) {
            EXPECT_NE(ran.out.find(kept), std::string::npos) << kept << " in " << ran.out;
        }
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
        EXPECT_NE(ran.err.find("kept a copy at " + db + ".damaged-"), std::string::npos) << ran.err;
        const std::string copy = ran.err.substr(ran.err.find(db + ".damaged-"));
        EXPECT_GT(ReadBytes(copy.substr(0, copy.find_first_of(";\n"))).size(), 0u) << copy;

        // The next run finds nothing more to report, and the save is still there.
        const Ran next = RunProgram(scratch, "--data-dir " + dir, "launch\ntick\nget GameManager.currencyAmount\n");
        EXPECT_EQ(next.err, "");
        EXPECT_EQ(next.out, "GameManager.currencyAmount = 25\n");
    }
}

// Options that would publish or accept what the game cannot keep are refused before anything runs.
TEST(ProgramArguments, RefusesAnAccountNameNoPlayerShouldSee) {
    TempDir scratch;
    const std::string names[] = {"'two\nlines'", "'" + std::string(120 * 1024, 'm') + "'", "' padded'"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 20));
        const Ran ran = RunProgram(scratch, "--games-account " + name, "launch\n");
        EXPECT_EQ(ran.status, 2);
        EXPECT_NE(ran.err.find("--games-account takes a name of at most 32 printable characters"), std::string::npos)
            << ran.err.substr(0, 200);
        EXPECT_LT(ran.err.size(), 200u) << "the message repeats the name";
    }
}

// On a nearly full disk the log the writes leave is what fills it: a write that finds no room
// folds the log into the file and tries again, so the session keeps saving. The disk is a
// 64 KiB tmpfs in a mount namespace of its own.
TEST(ProgramDataDir, AFullDiskFreedByFoldingTheLogKeepsEveryWrite) {
    TempDir scratch;
    const std::string mount = scratch.File("disk");
    const std::string probe = "unshare -rm sh -c 'mkdir -p " + mount + " && mount -t tmpfs -o size=64k none " + mount +
                              "' >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) GTEST_SKIP() << "no mount namespace here for a small disk";
    std::string fill;
    for (int k = 0; k < 35; ++k) fill += "store key" + std::to_string(100 + k) + " int " + std::to_string(k) + "\n";
    WriteBytes(scratch.File("fill.script"), fill);
    WriteBytes(scratch.File("count.script"), "prefs\n");
    const std::string binary = TABLERALLY_BINARY, dir = mount + "/data";
    const std::string command = "unshare -rm sh -c 'mkdir -p " + mount + " && mount -t tmpfs -o size=64k none " + mount +
                                " && " + binary + " --headless --data-dir " + dir + " --script " +
                                scratch.File("fill.script") + " 2>" + scratch.File("err") + " && " + binary +
                                " --headless --data-dir " + dir + " --script " + scratch.File("count.script") + "' >" +
                                scratch.File("out");
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(scratch.File("err"));
    const std::string prefs = ReadBytes(scratch.File("out"));
    for (int k = 0; k < 35; ++k) {
        EXPECT_NE(prefs.find("\"key" + std::to_string(100 + k) + "\": " + std::to_string(k)), std::string::npos)
            << "key" << 100 + k << " was lost";
    }
}

// Without HOME or XDG_DATA_HOME the window has no place for the save: one line says so and what to do.
TEST(ProgramDataDir, NoHomeIsOneClearLine) {
    if (std::system((std::string(TABLERALLY_BINARY) + " --help | grep -q -- --window").c_str()) != 0)
        GTEST_SKIP() << "this build has no window";
    TempDir scratch;
    const std::string command = "env -u HOME -u XDG_DATA_HOME " + std::string(TABLERALLY_BINARY) + " >" +
                                scratch.File("out") + " 2>" + scratch.File("err");
    const int rc = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1);
    EXPECT_EQ(ReadBytes(scratch.File("err")),
              "tablerally: no data directory: neither XDG_DATA_HOME nor HOME is an absolute path (use --data-dir DIR)\n");
}

// A mistyped --data-dir never puts a save among other files: a system folder, or a folder that
// holds other files and none of the game's, is refused and left as it was.
TEST(ProgramDataDir, ASystemFolderOrAFolderOfOtherFilesIsRefused) {
    TempDir scratch;
    const std::string foreign = scratch.File("documents");
    std::filesystem::create_directories(foreign);
    WriteBytes(foreign + "/letter.txt", "dear");
    struct Case {
        std::string dir;
        std::string message;
    };
    const Case cases[] = {
        {"/", "tablerally: / is a system folder"},
        {"/usr/share", "tablerally: /usr/share is a system folder"},
        {foreign, "tablerally: " + foreign + " holds other files and no save of this game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const Ran ran = RunProgram(scratch, "--data-dir " + c.dir, "store aaaa int 5\nlaunch\n");
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.err.rfind(c.message, 0), 0u) << ran.err;
    }
    EXPECT_FALSE(std::filesystem::exists("/prefs.db"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(foreign), std::filesystem::directory_iterator()), 1);

    // An empty folder, and then the same folder with the save in it, are the game's.
    const std::string empty = scratch.File("empty");
    std::filesystem::create_directories(empty);
    EXPECT_EQ(RunProgram(scratch, "--data-dir " + empty, "store aaaa int 5\n").status, 0);
    const Ran again = RunProgram(scratch, "--data-dir " + empty, "prefs\n");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("\"aaaa\": 5"), std::string::npos) << again.out;
    // A folder whose save was removed by hand but that still holds the window's size is the game's too.
    const std::string windowOnly = scratch.File("window-only");
    std::filesystem::create_directories(windowOnly);
    WriteBytes(windowOnly + "/window", "540x960 windowed\n");
    const Ran kept = RunProgram(scratch, "--data-dir " + windowOnly, "store aaaa int 5\n");
    EXPECT_EQ(kept.status, 0) << kept.err;
}

// A games service address that cannot be read is a bad command line: exit 2, as --help says.
TEST(ProgramArguments, ABadGamesServiceAddressExitsTwo) {
    if (std::system((std::string(TABLERALLY_BINARY) + " --help | grep -q -- --window").c_str()) != 0)
        GTEST_SKIP() << "this build has no window";
    TempDir scratch;
    for (const char* url : {"redis://nohost", "redis://db:99999", "ftp://db:1"}) {
        SCOPED_TRACE(url);
        const std::string command = std::string(TABLERALLY_BINARY) + " --data-dir " + scratch.File("data") +
                                    " --games-service " + url + " >" + scratch.File("out") + " 2>" + scratch.File("err");
        const int rc = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << ReadBytes(scratch.File("err"));
        EXPECT_EQ(ReadBytes(scratch.File("err")).rfind("tablerally: --games-service: ", 0), 0u) << ReadBytes(scratch.File("err"));
    }
}
