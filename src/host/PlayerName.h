#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Names come from other players through a shared server: the game shows and sends them only in
// this form, whatever the bytes were.
constexpr size_t kMaxNameChars = 32;

// At most kMaxNameChars characters of valid UTF-8: a byte that is not UTF-8 becomes '?', a run of
// control or direction-changing characters one space; spaces at the ends are dropped. Reads at most
// its first kilobyte, so a name of megabytes costs what a short one does.
std::string CleanName(std::string_view raw);

// Whether CleanName would keep `name` as it is (a name the player typed must be).
bool IsCleanName(std::string_view name);

}  // namespace host
