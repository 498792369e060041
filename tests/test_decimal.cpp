// The decimal reader the wasm build uses instead of a floating-point from_chars: it must read
// every text exactly as from_chars does, so that a console line means the same in both builds.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/Decimal.h"
#include "host/Random.h"

namespace {

// The native reading: the whole text, a finite double, as the console's number parser has it.
bool FromChars(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    const auto res = std::from_chars(text.data(), end, out);
    return res.ec == std::errc() && res.ptr == end && std::isfinite(out);
}

void ExpectSameReading(const std::string& text) {
    double native = -12345.0, portable = -12345.0;
    const bool nativeOk = FromChars(text, native);
    const bool portableOk = host::ReadDecimal(text, portable);
    ASSERT_EQ(nativeOk, portableOk) << "'" << text << "'";
    if (nativeOk) {
        EXPECT_EQ(std::memcmp(&native, &portable, sizeof native), 0)
            << "'" << text << "': " << native << " vs " << portable;
    }
}

TEST(ReadDecimal, ReadsEdgeCasesAsFromCharsDoes) {
    const char* cases[] = {
        "0", "-0", "7", "-7", "00012", "5.", ".5", "-.5", "3.25", "1e3", "1E3", "1e+3", "1e-3", "2.5e-3",
        "0.1", "0.30000000000000004", "123456789012345678901234567890", "1.00000000000000011102230246251565404236316680908203125",
        "1.7976931348623157e308", "1.7976931348623159e308", "1e400", "-1e400",  // overflow
        "4.9e-324", "2.5e-324", "2.4e-324", "1e-310", "1e-400", "-1e-400",     // subnormal, underflow
        "0e999999", "0.000e-99999", "1e-99999999999999999999",
        // not numbers, or not wholly: from_chars stops early or refuses
        "", "-", ".", "-.", "e5", ".e5", "1e", "1e+", "1e-", "1e+-3", "--1", "+1", " 1", "1 ", "1x", "0x10",
        "0x1p3", "inf", "-inf", "infinity", "nan", "NaN", "nan(1)", "1.2.3", "1,5", "1_0", "١",
    };
    for (const char* text : cases) ExpectSameReading(text);
}

TEST(ReadDecimal, ReadsRandomTextsAsFromCharsDoes) {
    host::Random random(2026);
    const std::string alphabet = "0123456789.eE+-x ";
    char buf[64];
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (i % 2) {
            const int length = random.Range(1, 13);
            for (int k = 0; k < length; ++k) text += alphabet[static_cast<size_t>(random.Below(static_cast<int>(alphabet.size())))];
        } else {
            // Digits enough to need correct rounding, at any scale.
            const double value = (random.Value() - 0.5) * std::pow(10.0, random.Range(-320, 309));
            std::snprintf(buf, sizeof buf, i % 4 ? "%.17g" : "%.21e", value);
            text = buf;
        }
        ExpectSameReading(text);
    }
}

}  // namespace
