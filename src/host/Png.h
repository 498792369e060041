#pragma once
#include <cstddef>
#include <cstdint>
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

// A PNG with stored (uncompressed) deflate blocks: no compression library needed.
std::vector<uint8_t> EncodePng(const RgbaImage& image);
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);

// Reads what EncodePng writes (8-bit RGB or RGBA, stored blocks, no row filters); anything
// else is refused with a reason rather than misread.
bool DecodePng(const std::vector<uint8_t>& bytes, RgbaImage& out, std::string& error);
bool ReadPng(const std::string& path, RgbaImage& out, std::string& error);

}  // namespace host
