#include "engine/sdk/GameServices.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/Runtime.h"

namespace offroad {

GameServices::GameServices(Runtime& runtime) : runtime_(runtime) {}

void GameServices::reportScore(const std::string& leaderboard, std::int64_t score,
                               std::function<void(bool)> done) {
    reports_.push_back({leaderboard, score});
    const bool taken = settings.signedIn && !settings.failReports;
    runtime_.log().event("sdk", fmt::format("game services: report {} to {}", score, leaderboard));
    pending_.push_back({runtime_.clock().preciseUnscaledTime() + settings.latencySeconds,
                        [this, taken, done = std::move(done)] {
                            runtime_.log().event("sdk", fmt::format("game services: report {}",
                                                                    taken ? "taken" : "failed"));
                            if (done) done(taken);
                        }});
}

// Due completions go through the main-thread queue, which runs right after this hook.
void GameServices::beginFrame() {
    const double now = runtime_.clock().preciseUnscaledTime();
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [now](const Pending& p) { return p.dueAt > now; });
    for (auto it = due; it != pending_.end(); ++it)
        runtime_.mainThread().post(std::move(it->complete));
    pending_.erase(due, pending_.end());
}

}  // namespace offroad
