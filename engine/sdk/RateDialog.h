#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Service.h"
#include "engine/sdk/DueCalls.h"

namespace offroad {

class Runtime;

// Stand-in for the platform's rate-this-app dialog plugin. A game reaches the plugin as a native
// bridge does: it makes a plugin object by the plugin's class name and calls a method of it by
// name with a text argument. The stand-in knows one class with one method, "show", records every
// call in the event log (category "sdk"), and reports how the player closed the dialog on the
// main thread after the configured latency.
class RateDialog final : public Service {
  public:
    static constexpr const char* kPluginClass = "platform.rating.RateDialogPlugin";

    enum class Answer { Rated, Later, Declined, Failed };
    struct Settings {
        Answer answer = Answer::Later;
        double latencySeconds = 1.0;  // real time between the show call and the answer
        bool failToShow = false;      // the platform could not show a dialog
    };
    struct Call {
        std::string method;
        std::string argument;
    };

    // A plugin object made by class name. It keeps only a weak link to its dialog: a game may
    // hold the object longer than the run that made it.
    class PluginObject {
      public:
        // Throws EngineError for a method the plugin does not have, or once its run is over.
        void call(std::string_view method, std::string_view argument);

      private:
        friend class RateDialog;
        std::weak_ptr<RateDialog*> dialog_;
    };

    explicit RateDialog(Runtime& runtime);

    // Throws EngineError when no plugin class of that name exists.
    std::shared_ptr<PluginObject> newObject(std::string_view className);

    Settings settings;
    // Runs on the main thread when a shown dialog closes.
    std::function<void(Answer)> onClosed;

    const std::vector<Call>& calls() const { return calls_; }

    void beginFrame() override { due_.postDue(); }

  private:
    void show(std::string_view package);
    void close(Answer answer);

    Runtime& runtime_;
    std::shared_ptr<RateDialog*> self_;
    std::vector<Call> calls_;
    DueCalls due_;
};

const char* toString(RateDialog::Answer answer);

}  // namespace offroad
