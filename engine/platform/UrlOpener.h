#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Service.h"

namespace offroad {

class Runtime;

// Opens web addresses and store pages for the game, and records every request in the event log
// (category "url").
//
// Only http and https addresses open. A store link "market://details?id=PACKAGE" is kept as a
// store link for that package, not rewritten to any one store's web address: which store shows it
// is the launcher's business. Anything else is refused and logged as a warning.
//
// Nothing is ever handed to a shell. A launcher gets the checked request as data; headless runs
// have none and only record what was asked.
class UrlOpener final : public Service {
  public:
    enum class Kind { Web, StoreLink };
    struct Request {
        Kind kind = Kind::Web;
        std::string target;  // the address, or the package of a store link

        friend bool operator==(const Request&, const Request&) = default;
    };
    using Launcher = std::function<void(const Request&)>;

    explicit UrlOpener(Runtime& runtime);

    // Returns false when the address was refused.
    bool open(std::string_view address);
    bool openStorePage(std::string_view package);

    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    // Every request that was accepted, in order.
    const std::vector<Request>& requests() const { return requests_; }

  private:
    void accept(Request request);
    void refuse(std::string_view address, std::string_view why);

    Runtime& runtime_;
    Launcher launcher_;
    std::vector<Request> requests_;
};

}  // namespace offroad
