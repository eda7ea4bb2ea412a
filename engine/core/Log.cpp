/*
 * Turns each write into one LogRecord and hands it to the registered sinks in the order they were
 * added, while the capture sink's queries scan its stored records afresh on each call.
 */
#include "engine/core/Log.h"

#include <algorithm>

namespace offroad {

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

bool CaptureSink::contains(std::string_view text) const {
    return count(text) > 0;
}

int CaptureSink::count(std::string_view text) const {
    return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const LogRecord& r) {
        return r.text.find(text) != std::string::npos;
    }));
}

int CaptureSink::errorCount() const {
    return static_cast<int>(std::count_if(records.begin(), records.end(), [](const LogRecord& r) {
        return r.level == LogLevel::Error;
    }));
}

// The pointer is stored without ownership, so a sink must be removed before it is destroyed. Added
// twice, it receives each record twice.
void Log::addSink(LogSink* sink) {
    sinks_.push_back(sink);
}

void Log::removeSink(LogSink* sink) {
    std::erase(sinks_, sink);
}

void Log::write(LogLevel level, std::string_view category, std::string_view text) {
    // Without sinks the strings are not copied at all.
    if (sinks_.empty()) return;
    LogRecord record{level, std::string(category), std::string(text)};
    for (LogSink* sink : sinks_)
        sink->write(record);
}

}  // namespace offroad
