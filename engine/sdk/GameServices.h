#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Service.h"
#include "engine/sdk/DueCalls.h"

namespace offroad {

class Runtime;

// Stand-in for the platform's game services: signing the local player in, the sign-in state
// and leaderboard scores. Every request is recorded (and logged under "sdk"); completions arrive
// on the main thread after the configured latency, as the platform's callbacks would.
class GameServices final : public Service {
  public:
    struct Settings {
        bool signedIn = false;        // the state the platform reports
        double latencySeconds = 0.5;  // real time between a request and its completion
        bool failSignIn = false;      // a sign-in completes with failure
        bool failReports = false;     // leaderboard reports complete with failure
    };
    struct ScoreReport {
        std::string leaderboard;
        std::int64_t score = 0;
    };

    explicit GameServices(Runtime& runtime);

    Settings settings;

    bool isSignedIn() const { return settings.signedIn; }
    // Signs the local player in; `done` (may be empty) gets whether it worked. A player who is
    // signed in already succeeds.
    void authenticate(std::function<void(bool)> done = {});
    // Reports `score` to the leaderboard `leaderboard`; `done` (may be empty) gets whether the
    // platform took it. A player who is not signed in gets a failed completion.
    void reportScore(const std::string& leaderboard, std::int64_t score,
                     std::function<void(bool)> done = {});
    // Opens the platform's leaderboard screen; only a signed-in player sees it.
    bool showLeaderboard(const std::string& leaderboard);

    const std::vector<ScoreReport>& reports() const { return reports_; }
    int signInAttempts() const { return signInAttempts_; }

    void beginFrame() override { due_.postDue(); }

  private:
    Runtime& runtime_;
    DueCalls due_;
    std::vector<ScoreReport> reports_;
    int signInAttempts_ = 0;
};

}  // namespace offroad
