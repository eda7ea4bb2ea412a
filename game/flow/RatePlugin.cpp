/*
 * Keeps the plugin object in a static pointer, so it outlives the call until the next show
 * replaces it.
 */
#include "game/flow/RatePlugin.h"

#include "engine/scene/Runtime.h"

namespace offroad {

std::shared_ptr<RateDialog::PluginObject> RatePlugin::jo;

void RatePlugin::show(Runtime& runtime, const std::string& package_name) {
    jo = runtime.service<RateDialog>().newObject(RateDialog::kPluginClass);
    jo->call("show", package_name);
}

}  // namespace offroad
