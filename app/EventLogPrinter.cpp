#include "app/EventLogPrinter.h"

#include <fmt/format.h>

#include <ostream>

#include "engine/core/Clock.h"

namespace offroad {

std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return out;
}

void EventLogPrinter::write(const LogRecord& record) {
    const std::string level =
        record.level == LogLevel::Info ? "" : fmt::format(" ({})", toString(record.level));
    // Flushed line by line: a log piped into another program or a file shows as it happens.
    out_ << fmt::format("[{:8.3f}] {}{}: {}\n", clock_.preciseUnscaledTime(), record.category,
                        level, printable(record.text))
         << std::flush;
}

}  // namespace offroad
