#include "host/Png.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace host {

uint32_t RgbaImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

static const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& table = CrcTable();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler) {
    uint32_t a = adler & 0xffff, b = adler >> 16;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

static void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

static uint32_t GetU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

static void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, Crc32(out.data() + start, out.size() - start));
}

static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::vector<uint8_t> EncodePng(const RgbaImage& image) {
    std::vector<uint8_t> out(kSignature, kSignature + 8);

    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(image.width));
    PutU32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter choice, no interlace
    PutChunk(out, "IHDR", header);

    // Each row is prefixed with filter type 0 (none).
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * rowBytes;
        raw.insert(raw.end(), row, row + rowBytes);
    }

    std::vector<uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xff));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n & 0xff));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xff));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    PutU32(z, Adler32(raw.data(), raw.size()));
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
    // Streamed: a full-screen shot is large, and the encoded file is bigger still.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    auto put = [&](const uint8_t* p, size_t n) { file.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n)); };
    std::vector<uint8_t> head(kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(image.width));
    PutU32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(head, "IHDR", header);
    put(head.data(), head.size());

    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    const size_t rawSize = (rowBytes + 1) * static_cast<size_t>(image.height);
    const size_t blocks = std::max<size_t>(1, (rawSize + 65534) / 65535);
    std::vector<uint8_t> len;
    PutU32(len, static_cast<uint32_t>(2 + rawSize + 5 * blocks + 4));
    put(len.data(), 4);
    uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>("IDAT"), 4);
    uint32_t adler = 1;
    auto data = [&](const uint8_t* p, size_t n, bool raw) {
        put(p, n);
        crc = Crc32(p, n, crc);
        if (raw) adler = Adler32(p, n, adler);
    };
    put(reinterpret_cast<const uint8_t*>("IDAT"), 4);
    const uint8_t zlibHead[2] = {0x78, 0x01};
    data(zlibHead, 2, false);
    size_t written = 0, inBlock = 0;
    auto blockHeader = [&] {
        const size_t n = std::min<size_t>(65535, rawSize - written);
        const uint8_t h[5] = {static_cast<uint8_t>(written + n == rawSize ? 1 : 0), static_cast<uint8_t>(n & 0xff),
                              static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n & 0xff), static_cast<uint8_t>((~n >> 8) & 0xff)};
        data(h, 5, false);
        inBlock = n;
    };
    auto raw = [&](const uint8_t* p, size_t n) {
        while (n > 0) {
            if (inBlock == 0) blockHeader();
            const size_t k = std::min(n, inBlock);
            data(p, k, true);
            p += k;
            n -= k;
            inBlock -= k;
            written += k;
        }
    };
    if (rawSize == 0) blockHeader();
    const uint8_t noFilter = 0;
    for (int y = 0; y < image.height; ++y) {
        raw(&noFilter, 1);
        raw(image.pixels.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
    }
    std::vector<uint8_t> tail;
    PutU32(tail, adler);
    data(tail.data(), 4, false);
    std::vector<uint8_t> end;
    PutU32(end, crc);
    PutChunk(end, "IEND", {});
    put(end.data(), end.size());
    if (!file) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool DecodePng(const std::vector<uint8_t>& bytes, RgbaImage& out, std::string& error) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) { error = "not a PNG file"; return false; }
    size_t pos = 8;
    int channels = 0;
    std::vector<uint8_t> z;
    bool ended = false;
    while (!ended) {
        if (pos + 12 > bytes.size()) { error = "truncated chunk"; return false; }
        const uint32_t len = GetU32(&bytes[pos]);
        if (len > bytes.size() - pos - 12) { error = "chunk runs past the end of the file"; return false; }
        const std::string type(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
        const uint8_t* data = &bytes[pos + 8];
        if (Crc32(&bytes[pos + 4], len + 4) != GetU32(data + len)) { error = "bad CRC in " + type; return false; }
        if (type == "IHDR") {
            if (len != 13) { error = "bad IHDR"; return false; }
            out.width = static_cast<int>(GetU32(data));
            out.height = static_cast<int>(GetU32(data + 4));
            if (data[8] != 8 || (data[9] != 6 && data[9] != 2) || data[12] != 0) {
                error = "only 8-bit RGB or RGBA without interlace is read";
                return false;
            }
            if (out.width <= 0 || out.height <= 0 || out.width > 16384 || out.height > 16384) {
                error = "bad image size";
                return false;
            }
            channels = data[9] == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + len);
        } else if (type == "IEND") {
            ended = true;
        }
        pos += 12 + len;
    }
    if (channels == 0) { error = "no IHDR"; return false; }
    if (z.size() < 6 || (z[0] & 0x0f) != 8) { error = "bad zlib header"; return false; }

    std::vector<uint8_t> raw;
    size_t p = 2;
    for (bool last = false; !last;) {
        if (p + 5 > z.size()) { error = "truncated deflate data"; return false; }
        const uint8_t head = z[p];
        if ((head >> 1) != 0) { error = "compressed deflate blocks are not read (stored blocks only)"; return false; }
        last = head & 1;
        const size_t n = z[p + 1] | (size_t(z[p + 2]) << 8);
        const size_t nn = z[p + 3] | (size_t(z[p + 4]) << 8);
        if ((n ^ 0xffff) != nn) { error = "bad stored block length"; return false; }
        p += 5;
        if (p + n > z.size()) { error = "truncated stored block"; return false; }
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(p), z.begin() + static_cast<std::ptrdiff_t>(p + n));
        p += n;
    }
    if (p + 4 > z.size() || GetU32(&z[p]) != Adler32(raw.data(), raw.size())) { error = "bad Adler-32"; return false; }

    const size_t w = static_cast<size_t>(out.width), h = static_cast<size_t>(out.height);
    const size_t rowBytes = w * static_cast<size_t>(channels);
    if (raw.size() != (rowBytes + 1) * h) { error = "pixel data has the wrong size"; return false; }
    out.pixels.assign(w * h * 4, 0xff);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = &raw[y * (rowBytes + 1)];
        if (row[0] != 0) { error = "row filters are not read"; return false; }
        for (size_t x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) out.pixels[(y * w + x) * 4 + static_cast<size_t>(c)] = row[1 + x * static_cast<size_t>(channels) + static_cast<size_t>(c)];
    }
    return true;
}

bool ReadPng(const std::string& path, RgbaImage& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) { error = "cannot open '" + path + "': " + std::strerror(errno); return false; }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!DecodePng(bytes, out, error)) { error = path + ": " + error; return false; }
    return true;
}

}  // namespace host
