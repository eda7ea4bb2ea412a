/*
 * Formats with fmt, then strips a zero that stands alone before the point, keeping any minus sign.
 */
#include "game/ui/NumberFormat.h"

#include <fmt/format.h>

namespace offroad {

std::string oneDecimal(float value) {
    std::string text = fmt::format("{:.1f}", value);
    const bool negative = text.starts_with('-');
    const std::size_t digits = negative ? 1 : 0;
    if (text.compare(digits, 2, "0.") == 0) text.erase(digits, 1);
    // A small negative such as -0.04 arrives here as "-.0" and loses its sign.
    if (text == "-.0") text = ".0";
    return text;
}

}  // namespace offroad
