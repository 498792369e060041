// The window's link opener: the opener program gets the link as its one argument, untouched by
// any shell, and nothing else is started; a missing program is a reported failure, not a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../TempDir.h"
#include "desktop/UrlOpener.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// A stand-in opener that writes how many arguments it got and the first, beside itself.
std::string FakeOpener(const TempDir& dir) {
    const std::string path = dir.File("opener");
    WriteBytes(path, "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/args\"\n");
    chmod(path.c_str(), 0700);
    return path;
}

TEST(UrlOpener, TheLinkIsOneArgumentAndNoShellReadsIt) {
    TempDir dir;
    desktop::SpawnedUrlOpener opener(FakeOpener(dir));
    const std::string link = "https://example.com/a b;touch " + dir.File("semicolon") + "$(touch " + dir.File("dollar") +
                             ")`touch " + dir.File("tick") + "`'\"&x=1|y";
    ASSERT_TRUE(opener.Open(link)) << opener.Error();
    opener.WaitAll();
    EXPECT_EQ(ReadBytes(dir.File("args")), "1\n" + link);
    for (const char* made : {"semicolon", "dollar", "tick"})
        EXPECT_FALSE(std::filesystem::exists(dir.File(made))) << made << ": a shell ran part of the link";
}

TEST(UrlOpener, OnlyWebLinksAreHandedOver) {
    TempDir dir;
    desktop::SpawnedUrlOpener opener(FakeOpener(dir));
    for (const std::string& bad : {std::string(""), std::string("--help"), std::string("file:///etc/passwd"),
                                   std::string("javascript:alert(1)"), std::string("https://a\0b", 11)}) {
        EXPECT_FALSE(opener.Open(bad)) << bad;
        EXPECT_NE(opener.Error().find("not a web link"), std::string::npos) << opener.Error();
    }
    opener.WaitAll();
    EXPECT_FALSE(std::filesystem::exists(dir.File("args")));
    EXPECT_TRUE(opener.Open("http://example.com/"));
    opener.WaitAll();
    EXPECT_EQ(ReadBytes(dir.File("args")), "1\nhttp://example.com/");
}

TEST(UrlOpener, AMissingProgramFailsWithItsReasonAndTheNextLinkStillOpens) {
    TempDir dir;
    desktop::SpawnedUrlOpener missing(dir.File("no-such-opener"));
    EXPECT_FALSE(missing.Open("https://example.com/"));
    EXPECT_NE(missing.Error().find("cannot start"), std::string::npos) << missing.Error();

    desktop::SpawnedUrlOpener opener(FakeOpener(dir));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(opener.Open("https://example.com/" + std::to_string(k)));
    opener.WaitAll();
    EXPECT_TRUE(opener.Error().empty());
}

}  // namespace
