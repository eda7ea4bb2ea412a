#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/scene/Service.h"
#include "engine/sdk/DueCalls.h"

namespace offroad {

class Runtime;

// Stand-in for an install-attribution SDK: an instance for an API key, a connection, and the
// deferred deep-link data of the install, handed to the registered callback on the main thread
// after the latency. The API key is never logged.
class AttributionSdk final : public Service {
  public:
    using DeepLinkData = std::map<std::string, std::string>;
    struct Settings {
        double latencySeconds = 1.0;
        DeepLinkData deepLink{
            {"is_first_session", "true"}, {"ad_network", "organic"}, {"campaign_id", ""}};
        bool failConnect = false;  // the connection never completes: no data arrives
    };

    explicit AttributionSdk(Runtime& runtime);

    Settings settings;

    // Takes the API key; an empty key gives no instance (returns false).
    bool getInstance(const std::string& apiKey);
    void connect();
    void onDeferredDeepLink(std::function<void(const DeepLinkData&)> callback);
    bool connected() const { return connected_; }

    void beginFrame() override { due_.postDue(); }

  private:
    Runtime& runtime_;
    DueCalls due_;
    bool haveInstance_ = false;
    bool connected_ = false;
    std::function<void(const DeepLinkData&)> deepLink_;
};

}  // namespace offroad
