#pragma once

#include <memory>
#include <string>
#include <utility>

namespace offroad {

class OrvaneMediation;

// One ad back-end under the mediation front: it starts its SDK, sets up, loads and shows the
// four formats, and tells the front how each show ended through the front's deliver calls.
// What both back-ends share (request slots, banner state, the app-open pacing) stays in the
// front.
class AdBackEnd {
  public:
    explicit AdBackEnd(OrvaneMediation& front) : front_(front) {}
    virtual ~AdBackEnd() = default;

    // Initialises the SDK; the back-end calls the front's `initialized` when it is ready.
    virtual void start() = 0;
    virtual void setUpInterstitial() = 0;
    virtual void setUpRewarded() = 0;
    virtual void setUpBanner() = 0;
    virtual void setUpAppOpen() = 0;

    virtual void loadInterstitial() = 0;
    virtual void loadRewarded() = 0;
    virtual void loadAppOpen() = 0;
    virtual bool hasInterstitial() const = 0;
    virtual bool hasRewarded() const = 0;
    // Start a show and return true; false when there is no ad to show.
    virtual bool showInterstitial() = 0;
    virtual bool showRewarded() = 0;
    // False when the show was left to a new banner set-up, which reports it itself.
    virtual bool showBanner() = 0;
    virtual void hideBanner() = 0;
    // The part of an app-open attempt that differs between the back-ends.
    virtual void attemptAppOpen() = 0;
    virtual void consentAnswered(bool /*agreed*/) {}

  protected:
    // Wraps an SDK callback so that it does nothing once this back-end is gone: the SDK may
    // still answer a request of a run's front after the front went.
    template <class F>
    auto whileAlive(F f) {
        return [life = std::weak_ptr<int>(life_), f = std::move(f)](auto&&... args) {
            if (life.lock()) f(std::forward<decltype(args)>(args)...);
        };
    }

    OrvaneMediation& front_;

  private:
    std::shared_ptr<int> life_ = std::make_shared<int>();
};

}  // namespace offroad
