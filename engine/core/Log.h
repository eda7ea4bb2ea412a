#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace offroad {

enum class LogLevel { Info, Warning, Error };

std::string_view toString(LogLevel level);

// One line of the event log. The category lets a reader (the command line, a test) pick the
// kind of event: "log" for component diagnostics, "scene", "prefs", "sdk", "message" and so on.
struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string category;
    std::string text;
};

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(const LogRecord& record) = 0;
};

// Keeps every record, for tests that assert on what was logged.
class CaptureSink : public LogSink {
  public:
    void write(const LogRecord& record) override { records.push_back(record); }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;
    int errorCount() const;
    void clear() { records.clear(); }

    std::vector<LogRecord> records;
};

class Log {
  public:
    void addSink(LogSink* sink);
    void removeSink(LogSink* sink);
    void clearSinks() { sinks_.clear(); }

    void write(LogLevel level, std::string_view category, std::string_view text);
    void info(std::string_view text) { write(LogLevel::Info, "log", text); }
    void warning(std::string_view text) { write(LogLevel::Warning, "log", text); }
    void error(std::string_view text) { write(LogLevel::Error, "log", text); }
    void event(std::string_view category, std::string_view text) {
        write(LogLevel::Info, category, text);
    }

    template <class... A>
    void infof(fmt::format_string<A...> f, A&&... args) {
        info(fmt::format(f, std::forward<A>(args)...));
    }
    template <class... A>
    void errorf(fmt::format_string<A...> f, A&&... args) {
        error(fmt::format(f, std::forward<A>(args)...));
    }

  private:
    std::vector<LogSink*> sinks_;
};

}  // namespace offroad
