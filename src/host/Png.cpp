/*
 * Writes RGBA images as PNG and reads 8-bit, non-interlaced PNG files back, with zlib doing the
 * compression. Encoding runs row by row: EncodeTo asks for a row, picks a filter, deflates the
 * result and passes finished chunks to a callback that fills a vector or a file. Decoding works on
 * the whole file in memory: it checks and gathers the chunks, inflates the pixel data in one go,
 * then undoes the filters from the top row down and widens each pixel to RGBA.
 */
#include "host/Png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace host {

uint32_t RgbaImage::Pixel(int x, int y) const {
    // Outside the image the answer is 0, the same as a fully transparent black pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Each entry is one byte value taken through eight single-bit CRC steps, so Crc32 needs one lookup
// a byte. Built on first use.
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
    // Inverting on the way in undoes the inversion on the way out, so an earlier result can be
    // passed as crc to carry on over more bytes. EncodeTo does this to cover a chunk's type and
    // then its data.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler) {
    // Two 16-bit sums packed into one value, the plain sum in the low half. Starting from 1, the
    // single byte 97 makes both sums 98 and the result 0x00620062.
    uint32_t a = adler & 0xffff, b = adler >> 16;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

static void StoreU32(uint8_t* p, uint32_t v) {
    // Highest byte first, the order PNG uses for its numbers.
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

static void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    StoreU32(b, v);
    out.insert(out.end(), b, b + 4);
}

static uint32_t GetU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

namespace {

// Picks whichever of left, above and upper left is closest to a + b - c. For 10, 20 and 12 that is
// 18, so 20 is chosen. Ties go to a, then b; encoder and decoder must agree on this order or the
// pixels come out wrong.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Row filter k of `row` against the row above (`prior`), `bpp` bytes a pixel, into out.
void Filter(int k, const uint8_t* row, const uint8_t* prior, size_t n, size_t bpp, uint8_t* out) {
    for (size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
        const int predicted = k == 1 ? a : k == 2 ? b : k == 3 ? (a + b) / 2 : k == 4 ? Paeth(a, b, c) : 0;
        // Wraps modulo 256, and Unfilter wraps back: 5 with a prediction of 250 is stored as 11,
        // and 11 + 250 gives 5 again.
        out[i] = static_cast<uint8_t>(row[i] - predicted);
    }
}

// Undoes filter k in place; false for an unknown filter.
bool Unfilter(int k, uint8_t* row, const uint8_t* prior, size_t n, size_t bpp) {
    if (k < 0 || k > 4) return false;
    // Must run left to right: row[i - bpp] has to be restored already, since the prediction was
    // made from original bytes.
    for (size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
        const int predicted = k == 1 ? a : k == 2 ? b : k == 3 ? (a + b) / 2 : k == 4 ? Paeth(a, b, c) : 0;
        row[i] = static_cast<uint8_t>(row[i] + predicted);
    }
    return true;
}

// The whole file through `put`, in pieces: rows are filtered and deflated as they come.
bool EncodeTo(int width, int height, const PngRows& rows, const std::function<void(const uint8_t*, size_t)>& put) {
    // Writes one chunk: length, type, data, then a CRC that covers the type and the data but not
    // the length.
    auto chunk = [&](const char type[4], const uint8_t* data, size_t n) {
        uint8_t head[8];
        StoreU32(head, static_cast<uint32_t>(n));
        std::memcpy(head + 4, type, 4);
        put(head, 8);
        if (n) put(data, n);
        uint8_t tail[4];
        StoreU32(tail, Crc32(data, n, Crc32(head + 4, 4)));
        put(tail, 4);
    };
    put(kSignature, 8);
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
    chunk("IHDR", header.data(), header.size());

    z_stream z{};
    // Window bits of 15 give the zlib wrapper around the deflate data, which PNG requires.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    std::vector<uint8_t> out(1 << 16);
    // Runs deflate until it leaves room in the output buffer, which means the input is used up and
    // the row buffer can be filled again. When finishing it also goes on until the stream has
    // ended. Many rows may give no output at first, and then no chunk is written. A buffer error
    // only means there was nothing left to do, so it does not count as a failure.
    auto pump = [&](int flush) {
        int status = Z_OK;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            status = deflate(&z, flush);
            const size_t made = out.size() - z.avail_out;
            if (made) chunk("IDAT", out.data(), made);
        } while (z.avail_out == 0 || (flush == Z_FINISH && status == Z_OK));
        return status != Z_STREAM_ERROR;
    };
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(rowBytes), prior(rowBytes, 0), best(rowBytes + 1), trial(rowBytes);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        // Rows are asked for once each, from the top. The callback must fill the whole row,
        // because the buffer still holds bytes of an earlier one.
        rows(y, row.data());
        // The filter whose bytes are smallest as signed numbers: it usually deflates best.
        long bestCost = -1;
        for (int k = 0; k <= 4; ++k) {
            Filter(k, row.data(), prior.data(), rowBytes, 4, trial.data());
            long cost = 0;
            // Read as signed, 255 counts as 1, so small differences either way are cheap. On equal
            // cost the lower filter number stays.
            for (uint8_t v : trial) cost += std::abs(static_cast<int8_t>(v));
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                best[0] = static_cast<uint8_t>(k);
                std::copy(trial.begin(), trial.end(), best.begin() + 1);
            }
        }
        z.next_in = best.data();
        z.avail_in = static_cast<uInt>(best.size());
        ok = pump(Z_NO_FLUSH);
        // Filters predict from the unfiltered row above, so this row is kept as it was before
        // filtering.
        row.swap(prior);
    }
    ok = ok && pump(Z_FINISH);
    deflateEnd(&z);
    chunk("IEND", nullptr, 0);
    return ok;
}

// Holds a reference, so the image must outlive the returned function, and its pixels must hold
// width * height * 4 bytes.
PngRows RowsOf(const RgbaImage& image) {
    return [&image](int y, uint8_t* rgba) {
        const size_t rowBytes = static_cast<size_t>(image.width) * 4;
        std::memcpy(rgba, image.pixels.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
    };
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbaImage& image) {
    std::vector<uint8_t> bytes;
    EncodeTo(image.width, image.height, RowsOf(image), [&](const uint8_t* p, size_t n) { bytes.insert(bytes.end(), p, p + n); });
    return bytes;
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
    return WritePng(path, image.width, image.height, RowsOf(image), error);
}

bool WritePng(const std::string& path, int width, int height, const PngRows& rows, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    const bool encoded = EncodeTo(width, height, rows, [&](const uint8_t* p, size_t n) {
        file.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
    });
    // Flushed before the check so that a failure to write buffered bytes shows up. An earlier
    // failed write stays marked in the stream and is caught here as well.
    file.flush();
    if (!encoded || !file) {
        error = "cannot write '" + path + "': " + (encoded ? std::strerror(errno) : "the compressor failed");
        return false;
    }
    return true;
}

// The size is written to out before the pixels are decoded, so out is to be used only when the
// result is true. Chunks of other types are stepped over once their CRC holds.
bool DecodePng(const std::vector<uint8_t>& bytes, RgbaImage& out, std::string& error) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) { error = "not a PNG file"; return false; }
    size_t pos = 8;
    int channels = 0;
    std::vector<uint8_t> z;
    bool ended = false;
    while (!ended) {
        if (pos + 12 > bytes.size()) { error = "truncated chunk"; return false; }
        const uint32_t len = GetU32(&bytes[pos]);
        // The check above keeps this subtraction from going below zero, and comparing this way
        // avoids adding a length taken from the file to pos.
        if (len > bytes.size() - pos - 12) { error = "chunk runs past the end of the file"; return false; }
        const std::string type(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
        const uint8_t* data = &bytes[pos + 8];
        if (Crc32(&bytes[pos + 4], len + 4) != GetU32(data + len)) { error = "bad CRC in " + type; return false; }
        if (type == "IHDR") {
            if (len != 13) { error = "bad IHDR"; return false; }
            out.width = static_cast<int>(GetU32(data));
            out.height = static_cast<int>(GetU32(data + 4));
            const uint8_t colour = data[9];
            if (data[8] != 8 || (colour != 0 && colour != 2 && colour != 4 && colour != 6) || data[10] != 0 || data[11] != 0 ||
                data[12] != 0) {
                error = "only 8-bit greyscale, RGB, grey-alpha or RGBA without interlace is read";
                return false;
            }
            // Also bounds the memory used below: 16384 RGBA rows of 65537 bytes are 1073758208
            // bytes, which fits zlib's 32-bit count.
            if (out.width <= 0 || out.height <= 0 || out.width > 16384 || out.height > 16384) {
                error = "bad image size";
                return false;
            }
            channels = colour == 0 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + len);
        } else if (type == "IEND") {
            ended = true;
        }
        pos += 12 + len;
    }
    if (channels == 0) { error = "no IHDR"; return false; }

    // Inflated into exactly the size the header promises: more is an error, not more memory.
    const size_t w = static_cast<size_t>(out.width), h = static_cast<size_t>(out.height);
    const size_t bpp = static_cast<size_t>(channels), rowBytes = w * bpp;
    // Each row has a filter byte in front: a 2 by 2 RGB image takes (6 + 1) * 2 = 14 bytes.
    std::vector<uint8_t> raw((rowBytes + 1) * h);
    z_stream s{};
    if (inflateInit(&s) != Z_OK) { error = "cannot start the decompressor"; return false; }
    s.next_in = z.data();
    s.avail_in = static_cast<uInt>(z.size());
    s.next_out = raw.data();
    s.avail_out = static_cast<uInt>(raw.size());
    const int status = inflate(&s, Z_FINISH);
    const size_t made = raw.size() - s.avail_out;
    const std::string reason = s.msg ? s.msg : "";
    inflateEnd(&s);
    // Anything but a clean end of stream fails. A buffer error with the output full means the data
    // held more than the image; otherwise the data is broken or stops early.
    if (status != Z_STREAM_END) {
        if (status == Z_BUF_ERROR && made == raw.size()) error = "pixel data has the wrong size (more than the image)";
        else error = "bad deflate data" + (reason.empty() ? std::string(" (truncated)") : ": " + reason);
        return false;
    }
    if (made != raw.size()) { error = "pixel data has the wrong size"; return false; }

    // Alpha starts opaque and stays so for grey and RGB, which do not write it.
    out.pixels.assign(w * h * 4, 0xff);
    std::vector<uint8_t> zero(rowBytes, 0);
    for (size_t y = 0; y < h; ++y) {
        uint8_t* row = &raw[y * (rowBytes + 1)];
        // Rows are restored in place from the top, so the one above already holds real bytes. The
        // first row has none above and is predicted from zeros.
        const uint8_t* prior = y ? &raw[(y - 1) * (rowBytes + 1) + 1] : zero.data();
        if (!Unfilter(row[0], row + 1, prior, rowBytes, bpp)) { error = "unknown row filter " + std::to_string(row[0]); return false; }
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = row + 1 + x * bpp;
            uint8_t* q = &out.pixels[(y * w + x) * 4];
            if (channels <= 2) {
                q[0] = q[1] = q[2] = p[0];
                if (channels == 2) q[3] = p[1];
            } else {
                for (size_t c = 0; c < bpp; ++c) q[c] = p[c];
            }
        }
    }
    return true;
}

bool ReadPng(const std::string& path, RgbaImage& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) { error = "cannot open '" + path + "': " + std::strerror(errno); return false; }
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!DecodePng(bytes, out, error)) { error = path + ": " + error; return false; }
    return true;
}

}  // namespace host
