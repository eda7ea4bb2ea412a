#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace offroad {

class Runtime;

// What a headless run tells the game about the device it pretends to be; unset values keep the
// platform's defaults.
struct DeviceOverrides {
    std::optional<int> memoryMB;
    std::optional<int> graphicsMemoryMB;
    std::optional<int> cores;
    std::optional<std::string> language;
    std::optional<std::string> screen;  // "WIDTHxHEIGHT", checked by the option itself

    void addOptions(CLI::App& command);
    // Before the first scene loads, so start-up code sees the pretended device.
    void applyTo(Runtime& runtime) const;
};

}  // namespace offroad
