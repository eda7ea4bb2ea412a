#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/sdk/ConsentSdk.h"

namespace offroad {

class OrvaneMediation;

// The persistent host of the publisher glue. It makes the mediation front when created, starts
// the ad back-end when its scene starts and then runs the consent SDK's flow, which shows the
// SDK's consent form for as long as the SDK says consent is required. It forwards the
// application's pause and resume to the front and lends it `DelayInvoke`.
class OrvaneManager : public Component {
    OFFROAD_COMPONENT(OrvaneManager)
  public:
    static OrvaneManager* _instance;

    // The consent request's debug settings: the European Economic Area (the SDK's value 1) for
    // the listed test device, a hashed device identifier (a scene setting; none when empty).
    // Never logged.
    int debugGeography = 1;
    std::string testDeviceHashedId;

    std::shared_ptr<ConsentSdk::ConsentForm> _consentForm;

    // Runs `_callback` once, `delay` seconds of game time from now (it stretches while the game
    // is slowed or paused). Pending calls live as long as this object.
    void DelayInvoke(float delay, std::function<void()> _callback);
    // The same in real time, for waits that a paused game must not hold up.
    void afterRealSeconds(double delay, std::function<void()> call);

    OrvaneMediation* mediation() const { return mediation_.get(); }

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

  private:
    Routine invokeAfter(double seconds, bool realTime, std::function<void()> call);
    void requestConsentUpdate();
    void loadForm();
    void consentError(const std::string& step, const std::string& error);

    std::unique_ptr<OrvaneMediation> mediation_;
};

}  // namespace offroad
