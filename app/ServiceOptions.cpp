/*
 * Applies a run's service options to a runtime in three steps: the publisher settings file, the
 * SDK settings, then the analytics output. applyTo stops at the first step that fails, with the
 * reason on `err`, and what earlier steps set stays set, so the caller should give up the start on
 * false.
 */
#include "app/ServiceOptions.h"

#include <CLI/CLI.hpp>

#include <stdexcept>

#include "app/PlaytestScript.h"
#include "engine/platform/UserDataFolder.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/SdkSettingsFile.h"
#include "game/services/OrvaneSettings.h"

namespace offroad {

void ServiceOptions::addOptions(CLI::App& command) {
    command.add_option("--analytics", analytics,
                       "Append the run's analytics events to this JSON-lines file (default: "
                       "analytics.jsonl in the user data folder; none with --fresh)");
}

bool ServiceOptions::applyTo(Runtime& runtime, const RunConditions& conditions, bool fresh,
                             std::ostream& err) const {
    // A broken publisher settings file is the game's to cope with (it runs with ads off), so it
    // is not refused here.
    runtime.service<OrvaneSettingsSource>().file = conditions.publisherSettings;
    if (conditions.sdkSettings) {
        try {
            loadSdkSettings(runtime, *conditions.sdkSettings);
        } catch (const SceneError& e) {
            for (const ContentProblem& p : e.problems())
                err << p.text() << '\n';
            return false;
        }
    }
    // With --fresh and no named file the output is never set; a named file is used even then.
    if (!analytics && fresh) return true;
    // The user data folder is looked up inside the try, and only when no file is named, so a
    // failed lookup is reported like a file that cannot be opened.
    try {
        runtime.service<AnalyticsSdk>().setOutput(analytics ? *analytics
                                                            : userDataFolder() / "analytics.jsonl");
    } catch (const std::exception& e) {
        err << "offroad: " << e.what() << '\n';
        return false;
    }
    return true;
}

}  // namespace offroad
