#pragma once

#include <memory>
#include <string>

#include "engine/sdk/RateDialog.h"

namespace offroad {

class Runtime;

// Opens the platform's rate-this-app dialog for a store package through the rate-dialog plugin.
class RatePlugin {
  public:
    // The plugin object made by the last show.
    static std::shared_ptr<RateDialog::PluginObject> jo;

    // Makes a fresh plugin object by its class name and calls its "show" with the package.
    static void show(Runtime& runtime, const std::string& package_name);
};

}  // namespace offroad
