/*
 * Parses numbers with std::from_chars, which ignores the locale and skips no leading spaces, so "
 * 5" and "+5" are refused.
 */
#include "app/NumberText.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace offroad {

int parseWholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    // A partial parse leaves ec clear: "12x" gives 12 with at on the x.
    if (ec != std::errc{} || at != end) {
        throw std::invalid_argument(
            "expected a whole number from -2147483648 to 2147483647, got \"" + text + "\"");
    }
    return value;
}

float parseNumber(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    // from_chars reads "inf" and "nan" without an error.
    if (ec != std::errc{} || at != end || !std::isfinite(value)) {
        throw std::invalid_argument("expected a number, got \"" + text + "\"");
    }
    return value;
}

}  // namespace offroad
