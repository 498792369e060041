/*
 * Turns arbitrary bytes into a short, displayable UTF-8 name. CleanName takes one code point at a
 * time from Decode, replaces what is invalid, folds spaces and control characters together and
 * writes the rest back through Append, until the character or byte limit is reached.
 */
#include "host/PlayerName.h"

#include <cstdint>

namespace host {
namespace {

constexpr uint32_t kInvalid = 0xFFFFFFFF;
constexpr size_t kMaxRead = 1024;  // bytes of a name looked at, however long it is

// One code point from `s` at `at` (advancing it); kInvalid for a byte that starts no valid one.
uint32_t Decode(std::string_view s, size_t& at) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t lead = byte(at);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > s.size()) {
        // Moves on by a single byte after a failure, so reading picks up again at the next
        // possible lead byte.
        ++at;
        return lead < 0x80 ? lead : kInvalid;
    }
    uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            ++at;
            return kInvalid;
        }
        cp = (cp << 6) | (byte(at + k) & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Turns down overlong forms, such as C0 AF for U+002F, along with surrogates and values past
    // the end of Unicode.
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++at;
        return kInvalid;
    }
    at += length;
    return cp;
}

bool IsControl(uint32_t cp) {
    // Besides the control codes this takes in zero-width and direction marks, line separators and
    // the byte order mark. The zero-width joiner is among them, so joined emoji come apart.
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

void Append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string CleanName(std::string_view raw) {
    std::string out;
    size_t chars = 0;
    bool pendingSpace = false;
    for (size_t at = 0; at < raw.size() && at < kMaxRead && chars < kMaxNameChars;) {
        uint32_t cp = Decode(raw, at);
        if (cp == kInvalid) cp = '?';
        if (IsControl(cp) || cp == ' ') {
            // Only noted here and written before the next visible character, which is what drops
            // spaces at both ends.
            pendingSpace = !out.empty();
            continue;
        }
        // The space counts as a character. With 31 kept there is room for one more, and the
        // visible character gets it instead of the space.
        if (pendingSpace && chars + 1 < kMaxNameChars) {
            out += ' ';
            ++chars;
        }
        pendingSpace = false;
        Append(out, cp);
        ++chars;
    }
    return out;
}

// An empty name passes, as CleanName leaves it empty.
bool IsCleanName(std::string_view name) { return CleanName(name) == name; }

}  // namespace host
