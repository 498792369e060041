#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Bytes as base64 text (the standard alphabet, padded) and back; FromBase64 refuses anything
// else, whatever its size.
std::string ToBase64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace host
