#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Service.h"
#include "engine/sdk/DueCalls.h"

namespace offroad {

class Runtime;

// Stand-in for a consent-management SDK: a consent-information update, a consent form that is
// loaded and shown, and the consent status. It can require consent or not, let the player
// answer the form at the n-th showing, and fail any step. Completions arrive on the main
// thread after the latency. The SDK keeps the player's choice itself, in the app's preferences
// under kStoredKey as real ones do, so a later launch no longer requires it; test-device
// identifiers of a request are never logged.
class ConsentSdk final : public Service {
  public:
    // The SDK's own values; 2 means that consent is required and the user must be asked.
    enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
    struct RequestParameters {
        int debugGeography = 0;  // 1: treat the test devices as in the European Economic Area
        std::vector<std::string> testDeviceHashedIds;
    };
    struct Settings {
        double latencySeconds = 0.3;
        bool consentRequired = true;  // the player's region needs consent and none is stored
        bool formAvailable = true;
        int answeredAtShowing = 1;  // the player answers the form at this showing (0: never)
        double formSeconds = 2.0;   // real time the player spends on a shown form
        bool failUpdate = false, failFormLoad = false, failFormShow = false;
    };
    using Done = std::function<void(std::optional<std::string> error)>;
    static constexpr const char* kStoredKey = "ConsentSdk.obtained";

    class ConsentForm {
      public:
        // `dismissed` runs when the player closes the form, or with the error it failed with.
        void show(Done dismissed);

      private:
        friend class ConsentSdk;
        std::weak_ptr<ConsentSdk*> sdk_;
    };
    using FormLoaded =
        std::function<void(std::shared_ptr<ConsentForm>, std::optional<std::string>)>;

    explicit ConsentSdk(Runtime& runtime);

    Settings settings;

    void requestConsentInfoUpdate(const RequestParameters& parameters, Done done);
    bool isConsentFormAvailable() const;
    void loadConsentForm(FormLoaded done);
    ConsentStatus consentStatus() const;

    int formsShown() const { return formsShown_; }
    const std::vector<std::string>& calls() const { return calls_; }

    void beginFrame() override { due_.postDue(); }

  private:
    void record(const std::string& call);
    void showForm(Done dismissed);

    Runtime& runtime_;
    DueCalls due_;
    std::shared_ptr<ConsentSdk*> self_;
    bool updated_ = false;
    int formsShown_ = 0;
    std::vector<std::string> calls_;
};

}  // namespace offroad
