#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

// 8-bit RGBA pixels, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    // 0xRRGGBBAA of the pixel at (x, y), counted from the top-left.
    uint32_t Pixel(int x, int y) const;
};

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

// Rows of 8-bit RGBA pixels handed to the writer one at a time, top first: fills `rgba` (width
// x 4 bytes) with row y.
using PngRows = std::function<void(int y, uint8_t* rgba)>;

// A PNG (8-bit RGBA, deflate by zlib, a row filter chosen per row): the same picture always
// gives the same bytes. WritePng streams the file, so a big picture needs no copy.
std::vector<uint8_t> EncodePng(const RgbaImage& image);
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);
bool WritePng(const std::string& path, int width, int height, const PngRows& rows, std::string& error);

// Reads 8-bit greyscale, RGB, grey-alpha or RGBA PNGs without interlace, with any row filters;
// anything else is refused with a reason rather than misread.
bool DecodePng(const std::vector<uint8_t>& bytes, RgbaImage& out, std::string& error);
bool ReadPng(const std::string& path, RgbaImage& out, std::string& error);

}  // namespace host
