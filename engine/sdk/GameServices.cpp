/*
 * Simulates sign-in and leaderboards around settings.signedIn: authenticate updates it when its
 * delayed answer arrives, while the score and leaderboard calls read it at the moment they are
 * made.
 */
#include "engine/sdk/GameServices.h"

#include <fmt/format.h>

#include "engine/scene/Runtime.h"

namespace offroad {

GameServices::GameServices(Runtime& runtime) : runtime_(runtime), due_(runtime) {}

void GameServices::authenticate(std::function<void(bool)> done) {
    ++signInAttempts_;
    runtime_.log().event("sdk", "game services: sign in");
    due_.after(settings.latencySeconds, [this, done = std::move(done)] {
        // failSignIn matters only for a player who is not signed in yet.
        const bool ok = settings.signedIn || !settings.failSignIn;
        settings.signedIn = ok;
        runtime_.log().event("sdk",
                             ok ? "game services: signed in" : "game services: sign-in failed");
        if (done) done(ok);
    });
}

void GameServices::reportScore(const std::string& leaderboard, std::int64_t score,
                               std::function<void(bool)> done) {
    reports_.push_back({leaderboard, score});
    // Decided at the request, not at completion: a score reported while a sign-in is still pending
    // gets false, even if the sign-in completes first. It stays in reports_ all the same.
    const bool taken = settings.signedIn && !settings.failReports;
    runtime_.log().event("sdk", fmt::format("game services: report {} to {}", score, leaderboard));
    due_.after(settings.latencySeconds, [this, taken, done = std::move(done)] {
        runtime_.log().event("sdk",
                             fmt::format("game services: report {}", taken ? "taken" : "failed"));
        if (done) done(taken);
    });
}

bool GameServices::showLeaderboard(const std::string& leaderboard) {
    const bool shown = settings.signedIn;
    runtime_.log().event("sdk", fmt::format("game services: leaderboard {} {}", leaderboard,
                                            shown ? "shown" : "not shown: not signed in"));
    return shown;
}

}  // namespace offroad
