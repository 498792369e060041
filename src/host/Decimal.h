#pragma once
#include <string_view>

namespace host {

// Reads the whole of `text` as a decimal number, exactly as std::from_chars reads a double in
// its general format: [-](digits[.[digits]] | .digits)[(e|E)[+|-]digits], correctly rounded,
// false for anything else, for a value too large for a double, or for one that rounds to zero
// from non-zero digits. For C libraries without a floating-point from_chars (wasm's libc++).
bool ReadDecimal(std::string_view text, double& out);

}  // namespace host
