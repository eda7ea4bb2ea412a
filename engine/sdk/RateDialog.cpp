/*
 * Imitates a plugin reached by names: newObject checks the class name, the object's call checks
 * the method name, and show queues close with an answer taken from the settings. The answer comes
 * out through beginFrame and onClosed. Every plugin object depends on the dialog that made it
 * being alive.
 */
#include "engine/sdk/RateDialog.h"

#include "engine/core/EngineError.h"
#include "engine/scene/Runtime.h"

namespace offroad {

const char* toString(RateDialog::Answer answer) {
    switch (answer) {
        case RateDialog::Answer::Rated:
            return "rated";
        case RateDialog::Answer::Later:
            return "later";
        case RateDialog::Answer::Declined:
            return "declined";
        case RateDialog::Answer::Failed:
            return "failed";
    }
    return "unknown";
}

RateDialog::RateDialog(Runtime& runtime)
    : runtime_(runtime), self_(std::make_shared<RateDialog*>(this)), due_(runtime) {}

std::shared_ptr<RateDialog::PluginObject> RateDialog::newObject(std::string_view className) {
    if (className != kPluginClass) {
        runtime_.log().write(LogLevel::Error, "sdk",
                             "rate dialog: no plugin class " + std::string(className));
        throw EngineError("no platform class " + std::string(className));
    }
    auto object = std::make_shared<PluginObject>();
    object->dialog_ = self_;
    return object;
}

void RateDialog::PluginObject::call(std::string_view method, std::string_view argument) {
    // self_ holds the only lasting strong reference, so the lock fails once the dialog is
    // destroyed, and the raw pointer inside is not followed after that.
    auto dialog = dialog_.lock();
    if (!dialog) throw EngineError("the rate dialog plugin object outlived its run");
    RateDialog& d = **dialog;
    // Recorded before the name check, so a refused method appears in calls() too.
    d.calls_.push_back({std::string(method), std::string(argument)});
    if (method != "show") {
        d.runtime_.log().write(LogLevel::Error, "sdk",
                               "rate dialog: the plugin has no method " + std::string(method));
        throw EngineError("the rate dialog plugin has no method " + std::string(method));
    }
    d.show(argument);
}

void RateDialog::show(std::string_view package) {
    runtime_.log().event("sdk", "rate dialog: show for " + std::string(package));
    // The answer is fixed at the show call; changing the settings while the dialog is open affects
    // only later ones.
    const Answer answer = settings.failToShow ? Answer::Failed : settings.answer;
    due_.after(settings.latencySeconds, [this, answer] { close(answer); });
}

void RateDialog::close(Answer answer) {
    runtime_.log().event("sdk", std::string("rate dialog closed: ") + toString(answer));
    if (onClosed) onClosed(answer);
}

}  // namespace offroad
