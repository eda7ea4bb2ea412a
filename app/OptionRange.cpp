/*
 * Builds a CLI11 validator that parses an option's text as a double and returns an empty string to
 * accept it or a message to refuse it.
 */
#include "app/OptionRange.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>

namespace offroad {

CLI::Validator numberIn(double min, double max, const std::string& what, bool whole) {
    const std::string range = fmt::format("{} from {} to {}", what, min, max);
    // The lambda copies what it uses, since the returned validator outlives this call's
    // parameters.
    return CLI::Validator(
        [=](std::string& text) {
            double value = 0;
            const char* end = text.data() + text.size();
            const auto [at, ec] = std::from_chars(text.data(), end, value);
            // from_chars reads "nan" and "inf" as numbers, and a huge exponent as out of range.
            const bool number = ec == std::errc{} && at == end && std::isfinite(value);
            // Both ends are in range; with whole set, 2.5 fails because its floor is 2.
            if (number && value >= min && value <= max && (!whole || std::floor(value) == value))
                return std::string();
            return fmt::format("expected {}{}, got \"{}\"", range, whole ? ", a whole number" : "",
                               text);
        },
        range);
}

}  // namespace offroad
