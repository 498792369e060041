#include "host/Decimal.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace host {

namespace {

struct Scan {
    size_t at = 0;
    bool nonZero = false;  // a non-zero digit in the mantissa
};

size_t Digits(std::string_view text, Scan& scan, bool mantissa) {
    const size_t start = scan.at;
    while (scan.at < text.size() && text[scan.at] >= '0' && text[scan.at] <= '9') {
        if (mantissa && text[scan.at] != '0') scan.nonZero = true;
        ++scan.at;
    }
    return scan.at - start;
}

// True when the text is one number of the grammar and nothing else.
bool WellFormed(std::string_view text, Scan& scan) {
    if (scan.at < text.size() && text[scan.at] == '-') ++scan.at;
    size_t digits = Digits(text, scan, true);
    if (scan.at < text.size() && text[scan.at] == '.') {
        ++scan.at;
        digits += Digits(text, scan, true);
    }
    if (digits == 0) return false;
    if (scan.at < text.size() && (text[scan.at] == 'e' || text[scan.at] == 'E')) {
        ++scan.at;
        if (scan.at < text.size() && (text[scan.at] == '+' || text[scan.at] == '-')) ++scan.at;
        if (Digits(text, scan, false) == 0) return false;
    }
    return scan.at == text.size();
}

}  // namespace

bool ReadDecimal(std::string_view text, double& out) {
    Scan scan;
    if (!WellFormed(text, scan)) return false;
    // Only digits, a sign, a point and an exponent reach strtod, so neither hex, "inf", blanks
    // nor the locale's decimal point can change what it reads; its rounding is correct.
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(value) || (value == 0.0 && scan.nonZero)) return false;
    out = value;
    return true;
}

}  // namespace host
