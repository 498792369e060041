/*
 * Packs bytes into base64 text, three bytes to four characters, and unpacks it again. Both
 * directions gather a group in the low 24 bits of one integer, first byte highest, so they must
 * keep the same shifts. Empty input gives an empty result, not an error.
 */
#include "host/Base64.h"

#include <cstdint>
#include <cstring>

namespace host {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string ToBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Through uint8_t first: where char is signed, a byte of 0x80 or more would otherwise
        // spread ones over the whole group.
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        // A missing byte becomes '=': the single byte "M" (77) gives indices 19 and 16, so "TQ==".
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t n = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int v;
            // Elsewhere '=' falls through to the alphabet lookup, which refuses it.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
                v = 0;
            } else {
                if (pad) return std::nullopt;  // data after padding
                const char* at = std::strchr(kAlphabet, c);
                // strchr also finds the terminating zero, so a NUL character would pass as value
                // 64.
                if (!at || c == '\0') return std::nullopt;
                v = static_cast<int>(at - kAlphabet);
            }
            n = (n << 6) | static_cast<uint32_t>(v);
        }
        out += static_cast<char>((n >> 16) & 0xff);
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xff);
        if (pad < 1) out += static_cast<char>(n & 0xff);
    }
    return out;
}

}  // namespace host
