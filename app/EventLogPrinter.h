#pragma once

#include <ostream>

#include "engine/core/Log.h"

namespace offroad {

class Clock;

// Prints each event-log record as one line stamped with the runtime's unscaled time:
//   "[   1.234] scene: loaded Menu (build index 8)"
//   "[   2.500] error (error): GameCanvas (PauseResumeMenu) update: no active object ..."
// Unscaled time keeps running while the game is paused, so lines stay ordered and a fixed frame
// time gives the same output on every run.
class EventLogPrinter final : public LogSink {
  public:
    EventLogPrinter(std::ostream& out, const Clock& clock) : out_(out), clock_(clock) {}

    void write(const LogRecord& record) override;

  private:
    std::ostream& out_;
    const Clock& clock_;
};

// One printable line: control characters become '?', so a logged text cannot start a line of
// its own and pass for another record.
std::string printable(std::string_view text);

}  // namespace offroad
