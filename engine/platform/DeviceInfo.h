#pragma once

#include <string>

#include "engine/scene/Service.h"

namespace offroad {

class Runtime;

// What the device tells about itself. Headless runs report a mid-range phone unless the
// command line overrides a value.
class DeviceInfo final : public Service {
  public:
    explicit DeviceInfo(Runtime&) {}

    int systemMemoryMB = 3072;
    int graphicsMemoryMB = 1024;
    int processorCount = 8;
    // Language names as the platform reports them: "English", "Turkish", "German"...
    std::string systemLanguage = "English";
};

// The screen in pixels.
class Screen final : public Service {
  public:
    explicit Screen(Runtime&) {}

    int width = 1920;
    int height = 1080;
};

}  // namespace offroad
