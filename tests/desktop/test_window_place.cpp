// The window's remembered size: what a damaged file gives, and how a size meets a small screen.
#include <gtest/gtest.h>

#include "../TempDir.h"
#include "desktop/WindowPlace.h"

namespace {

using desktop::WindowPlace;

TEST(WindowPlace, OnlyAWholeSaneLineIsRead) {
    struct Case { const char* text; bool read; };
    const Case cases[] = {
        {"540x960 windowed\n", true},
        {"1280x720 fullscreen\n", true},
        {"540x960 windowed", false},            // cut before its end
        {"", false},
        {"540x960\n", false},
        {"540x960 maximised\n", false},
        {"540X960 windowed\n", false},
        {"-540x960 windowed\n", false},
        {"540x-960 windowed\n", false},
        {"+540x960 windowed\n", false},
        {"540 x960 windowed\n", false},
        {"99999999999x960 windowed\n", false},  // would overflow
        {"20000x960 windowed\n", false},
        {"119x960 windowed\n", false},
        {"540x199 windowed\n", false},
        {"540x960 windowed\n540x960 windowed\n", false},
        {"540x960 windowed \n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(desktop::ParseWindowPlace(c.text).has_value(), c.read) << '"' << c.text << '"';
    EXPECT_FALSE(desktop::ParseWindowPlace(std::string("54\0x960 windowed\n", 17)));
    const auto full = desktop::ParseWindowPlace("1280x720 fullscreen\n");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width, 1280);
    EXPECT_EQ(full->height, 720);
    EXPECT_TRUE(full->fullscreen);
    // What is written is read back the same.
    for (const WindowPlace& p : {WindowPlace{540, 960, false}, WindowPlace{333, 777, true}}) {
        const auto back = desktop::ParseWindowPlace(desktop::FormatWindowPlace(p));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, p.width);
        EXPECT_EQ(back->height, p.height);
        EXPECT_EQ(back->fullscreen, p.fullscreen);
    }
}

TEST(WindowPlace, ASizeShrinksToTheScreenKeepingItsShape) {
    struct Case { int w, h, usableW, usableH, fitW, fitH; };
    const Case cases[] = {
        {540, 960, 1366, 768, 405, 720},    // a laptop: the phone's shape, under a title bar
        {540, 960, 1920, 1040, 540, 960},   // room enough: unchanged
        {1280, 720, 1024, 2000, 1024, 576}, // too wide
        {540, 960, 100, 150, 120, 200},     // never below the smallest window
    };
    for (const Case& c : cases) {
        const WindowPlace fit = desktop::FitInto({c.w, c.h, false}, desktop::RoomFor(c.usableW, c.usableH));
        EXPECT_EQ(fit.width, c.fitW) << c.w << "x" << c.h << " on " << c.usableW << "x" << c.usableH;
        EXPECT_EQ(fit.height, c.fitH) << c.w << "x" << c.h << " on " << c.usableW << "x" << c.usableH;
    }
}

TEST(WindowPlace, TheFileIsReplacedWholeAndAMissingOneReadsAsNone) {
    testing_support::TempDir dir;
    EXPECT_FALSE(desktop::LoadWindowPlace(dir.File("window")));
    ASSERT_TRUE(desktop::SaveWindowPlace(dir.File("window"), {600, 800, true}));
    ASSERT_TRUE(desktop::SaveWindowPlace(dir.File("window"), {610, 810, false}));
    EXPECT_EQ(testing_support::ReadBytes(dir.File("window")), "610x810 windowed\n");
    // A file far too long for one line is not read at all.
    testing_support::WriteBytes(dir.File("window"), "610x810 windowed\n" + std::string(1 << 20, ' '));
    EXPECT_FALSE(desktop::LoadWindowPlace(dir.File("window")));
    EXPECT_FALSE(desktop::SaveWindowPlace(dir.File("missing/window"), {600, 800, false}));
}

}  // namespace
