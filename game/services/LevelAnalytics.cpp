/*
 * Queues progression records in a static list and sends them to the analytics SDK in timed
 * batches. Since the list is static, `AddProgression` works with no live component, and records
 * wait until one updates.
 */
#include "game/services/LevelAnalytics.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/sdk/AnalyticsSdk.h"

namespace offroad {

OFFROAD_REGISTER(LevelAnalytics, Component) {
    t.field("Check_UnSended_Events_rateTime", &LevelAnalytics::Check_UnSended_Events_rateTime);
}

LevelAnalytics* LevelAnalytics::Instance = nullptr;
std::vector<LevelProgression> LevelAnalytics::v_LevelsProgressions;

namespace {
AnalyticsSdk::ProgressionStatus sdkStatus(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::StartLevel:
            return AnalyticsSdk::ProgressionStatus::Start;
        case ProgressionStatus::Completed:
            return AnalyticsSdk::ProgressionStatus::Complete;
        case ProgressionStatus::Fail:
            break;
    }
    // `Fail` arrives here through its `break`, as would a value outside the enum.
    return AnalyticsSdk::ProgressionStatus::Fail;
}
}  // namespace

void LevelAnalytics::AddProgression(LevelProgression l) {
    v_LevelsProgressions.push_back(std::move(l));
}

void LevelAnalytics::awake() {
    AnalyticsSdk& sdk = runtime().service<AnalyticsSdk>();
    sdk.initialize();
    sdk.setCustomId("");
    Instance = this;
}

void LevelAnalytics::onDestroy() {
    // A newer component may have taken over `Instance` in `awake`; it must not be cleared by an
    // older one going away.
    if (Instance == this) Instance = nullptr;
}

// The excess over the period is dropped: the next flush counts from 0 again.
void LevelAnalytics::update() {
    time += runtime().clock().unscaledDeltaTime();
    if (time <= Check_UnSended_Events_rateTime) return;
    flush();
    // Reset only after `flush` returns: if a send throws, `time` stays above the period and the
    // next update tries again.
    time = 0.0f;
}

void LevelAnalytics::flush() {
    AnalyticsSdk& sdk = runtime().service<AnalyticsSdk>();
    for (const LevelProgression& record : v_LevelsProgressions)
        sdk.progressionEvent(sdkStatus(record.state), record.v_LevelName);
    v_LevelsProgressions.clear();
}

}  // namespace offroad
