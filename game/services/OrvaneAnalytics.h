#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/sdk/AnalyticsSdk.h"

namespace offroad {

class Runtime;

// The publisher glue's analytics front. Class-wide, it turns the mediation front's design
// events and ad events into analytics SDK calls; as a scene component (persistent, one live
// instance) it starts the attribution and analytics SDKs from the settings when `useAnalytics`
// is on.
class OrvaneAnalytics : public Component {
    OFFROAD_COMPONENT(OrvaneAnalytics)
  public:
    static OrvaneAnalytics* _instance;

    // An empty value sends the identifier alone, a number goes as the event's value, and any
    // other value joins the identifier after a colon ("Interstitial:Dismissed").
    static void NewDesignEvent(Runtime& runtime, const std::string& eventId,
                               const std::string& eventValue);
    // The ad network is always reported as "Mediation", the placement as "null".
    static void NewAdEvent(Runtime& runtime, AnalyticsSdk::AdAction adAction,
                           AnalyticsSdk::AdType adType);

    void start() override;
    void onDestroy() override;
};

// The design-event rule and the analytics SDK's start-up from the settings.
struct AnalyticsHelpers {
    static void NewDesignEvent(Runtime& runtime, const std::string& eventId,
                               const std::string& eventValue);
    // Throws EngineError when the SDK's own scene object is missing.
    static void Initialize(Runtime& runtime);
};

// The attribution SDK's start-up from the settings, and what its deferred deep link says.
struct AttributionHelpers {
    static bool isFirstSession;
    static void Initialize(Runtime& runtime);
};

}  // namespace offroad
