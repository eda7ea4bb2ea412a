/*
 * Simulates an install-attribution service: getInstance must succeed before connect does anything,
 * and connect queues the answer that hands over the deep-link data.
 */
#include "engine/sdk/AttributionSdk.h"

#include "engine/scene/Runtime.h"

namespace offroad {

AttributionSdk::AttributionSdk(Runtime& runtime) : runtime_(runtime), due_(runtime) {}

bool AttributionSdk::getInstance(const std::string& apiKey) {
    haveInstance_ = !apiKey.empty();
    runtime_.log().event("sdk", haveInstance_ ? "attribution sdk: instance made"
                                              : "attribution sdk: no API key, no instance");
    return haveInstance_;
}

void AttributionSdk::connect() {
    if (!haveInstance_) return;
    runtime_.log().event("sdk", "attribution sdk: connect");
    if (settings.failConnect) return;
    due_.after(settings.latencySeconds, [this] {
        connected_ = true;
        runtime_.log().event("sdk", "attribution sdk: connected");
        // The callback is looked up only now, so it may be registered after connect while the
        // answer is pending; one registered later waits for another connect.
        if (deepLink_) deepLink_(settings.deepLink);
    });
}

void AttributionSdk::onDeferredDeepLink(std::function<void(const DeepLinkData&)> callback) {
    deepLink_ = std::move(callback);
}

}  // namespace offroad
