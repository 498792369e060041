/*
 * Turns the window's size and mode into one line of text and back, and fits a size to the screen.
 * Loading hands whatever the file holds to the strict parser, so a missing file and a malformed
 * one both come back as nullopt. Saving writes a second file and renames it over the first.
 */
#include "WindowPlace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace desktop {

namespace {

constexpr int kMostSide = 16384;
constexpr size_t kMostFileBytes = 64;

// A whole number of at most five digits, nothing else.
std::optional<int> Number(const std::string& s) {
    // Five digits stop at 99999, so the sum below cannot overflow an int; the caller checks the
    // range.
    if (s.empty() || s.size() > 5) return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::string FormatWindowPlace(const WindowPlace& place) {
    return std::to_string(place.width) + "x" + std::to_string(place.height) + (place.fullscreen ? " fullscreen\n" : " windowed\n");
}

std::optional<WindowPlace> ParseWindowPlace(const std::string& text) {
    if (text.size() > kMostFileBytes || text.empty() || text.back() != '\n') return std::nullopt;
    const std::string line = text.substr(0, text.size() - 1);
    const size_t x = line.find('x'), space = line.find(' ');
    if (x == std::string::npos || space == std::string::npos || x > space) return std::nullopt;
    // In "540x960 windowed" x is 3 and space is 7, so the height is the 3 characters from index 4.
    const std::optional<int> w = Number(line.substr(0, x)), h = Number(line.substr(x + 1, space - x - 1));
    const std::string mode = line.substr(space + 1);
    if (!w || !h || (mode != "windowed" && mode != "fullscreen")) return std::nullopt;
    if (*w < kMinWindowWidth || *h < kMinWindowHeight || *w > kMostSide || *h > kMostSide) return std::nullopt;
    return WindowPlace{*w, *h, mode == "fullscreen"};
}

Room RoomFor(int usableW, int usableH) {
    return {std::max(usableW, kMinWindowWidth), std::max(usableH - kTitleBar, kMinWindowHeight)};
}

WindowPlace FitInto(WindowPlace place, Room room) {
    // The 1.0 keeps a small window from growing. 540x960 in a room of 1000x720 gives k = 0.75,
    // hence 405x720.
    const double k = std::min({1.0, static_cast<double>(room.width) / place.width, static_cast<double>(room.height) / place.height});
    place.width = std::max(kMinWindowWidth, static_cast<int>(std::floor(place.width * k)));
    place.height = std::max(kMinWindowHeight, static_cast<int>(std::floor(place.height * k)));
    return place;
}

std::optional<WindowPlace> LoadWindowPlace(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte more than the parser accepts, so a longer file is refused instead of being cut to a
    // valid start.
    std::string text(kMostFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return ParseWindowPlace(text);
}

bool SaveWindowPlace(const std::string& file, const WindowPlace& place) {
    const std::string temp = file + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << FormatWindowPlace(place);
        // Flushed before the check, so that a write error still held in the buffer shows up in the
        // stream's state.
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace desktop
