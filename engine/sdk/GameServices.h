#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Service.h"

namespace offroad {

class Runtime;

// Stand-in for the platform's game services: the player's sign-in state and leaderboard scores.
// Every request is recorded (and logged under "sdk"); completions arrive on the main thread
// after the configured latency, as the platform's callbacks would.
class GameServices final : public Service {
  public:
    struct Settings {
        bool signedIn = false;        // the state the platform reports
        double latencySeconds = 0.5;  // real time between a request and its completion
        bool failReports = false;     // leaderboard reports complete with failure
    };
    struct ScoreReport {
        std::string leaderboard;
        std::int64_t score = 0;
    };

    explicit GameServices(Runtime& runtime);

    Settings settings;

    bool isSignedIn() const { return settings.signedIn; }
    // Reports `score` to the leaderboard `leaderboard`; `done` (may be empty) gets whether the
    // platform took it. A player who is not signed in gets a failed completion.
    void reportScore(const std::string& leaderboard, std::int64_t score,
                     std::function<void(bool)> done = {});

    const std::vector<ScoreReport>& reports() const { return reports_; }

    void beginFrame() override;

  private:
    struct Pending {
        double dueAt;
        std::function<void()> complete;
    };

    Runtime& runtime_;
    std::vector<ScoreReport> reports_;
    std::vector<Pending> pending_;
};

}  // namespace offroad
