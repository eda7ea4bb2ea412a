#pragma once

#include <memory>
#include <ostream>

#include "app/EventLogPrinter.h"

namespace offroad {

class PreferencesStore;
class Runtime;

// A game with no window: the runtime, its event log printed as it happens, and the preferences
// store it plays on. Tear-down order matters: the runtime goes first, while the store still
// stands, since components write preferences as they are destroyed.
class HeadlessGame {
  public:
    explicit HeadlessGame(std::ostream& eventLog);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Runtime& runtime() { return *runtime_; }
    // Plays on `store` from now on; its writes and deletes show in the event log.
    void usePreferences(std::unique_ptr<PreferencesStore> store);
    // Ends the game as a player quitting the app does: the runtime goes, its components writing
    // their last preferences, and a new one takes its place, with no scene yet, on the same
    // store. A store that reports its problems to a runtime's log must be given again
    // (usePreferences), since that log went with the old runtime.
    Runtime& relaunch();
    // Totals over every runtime this game has had, the running one included.
    long errorsLogged() const { return errors_.count; }
    // Changes to the preferences that the store reported lost (it logs each as an error).
    long storeErrors() const { return errors_.store; }
    long framesPlayed() const;
    double gameTimePlayed() const;

  private:
    // Counts engine errors for the end-of-run line, and the store's for the exit code.
    struct ErrorCounter final : LogSink {
        void write(const LogRecord& record) override {
            if (record.level != LogLevel::Error) return;
            ++count;
            store += record.category == "prefs";
        }
        long count = 0;
        long store = 0;
    };

    void startRuntime();
    void stopRuntime();
    void attachStore();

    std::ostream& eventLog_;
    std::unique_ptr<PreferencesStore> store_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<EventLogPrinter> printer_;
    ErrorCounter errors_;
    long earlierFrames_ = 0;  // of the runtimes stopped so far
    double earlierGameTime_ = 0;
};

}  // namespace offroad
