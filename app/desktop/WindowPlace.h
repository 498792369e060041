#pragma once
#include <optional>
#include <string>

// The window's size and full screen, kept between runs in a small file of its own in the data
// dir (never in the game's saved state). The file is read as untrusted: anything odd in it
// means the first-start size.
namespace desktop {

struct WindowPlace {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
};

constexpr int kMinWindowWidth = 120;
constexpr int kMinWindowHeight = 200;
constexpr int kTitleBar = 48;  // screen points kept free for the frame the window manager adds

// "540x960 windowed\n" or "540x960 fullscreen\n".
std::string FormatWindowPlace(const WindowPlace& place);
std::optional<WindowPlace> ParseWindowPlace(const std::string& text);

// The area a window may take on a screen whose usable area (without panels and docks) is
// usableW x usableH: a title bar's height is kept free above it.
struct Room {
    int width = 0;
    int height = 0;
};
Room RoomFor(int usableW, int usableH);
// The size shrunk, keeping its shape, until it fits the room (never below the smallest window).
WindowPlace FitInto(WindowPlace place, Room room);

std::optional<WindowPlace> LoadWindowPlace(const std::string& file);
// Replaces the file whole (a crash leaves the old one or the new one); false when it cannot.
bool SaveWindowPlace(const std::string& file, const WindowPlace& place);

}  // namespace desktop
