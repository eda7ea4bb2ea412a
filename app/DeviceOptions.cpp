/*
 * Turns the device flags of a command line into optional values and writes those that were given
 * over a runtime's device and screen services. addOptions binds each flag to a member, the command
 * line parser then fills the members, and applyTo reads them afterwards, so a flag left out
 * changes nothing.
 */
#include "app/DeviceOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>

#include "app/OptionRange.h"

#include "engine/platform/DeviceInfo.h"
#include "engine/scene/Runtime.h"

namespace offroad {

namespace {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// Each number must fill its whole side of the first 'x'. "1280x720" gives 1280 and 720; "x720",
// "1280x720p" and "1280x720x2" give nothing, and neither does a zero, a negative or a number too
// large for an int.
std::optional<ScreenSize> parseScreen(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    ScreenSize size;
    const char* end = text.data() + text.size();
    auto w = std::from_chars(text.data(), text.data() + x, size.width);
    auto h = std::from_chars(text.data() + x + 1, end, size.height);
    if (w.ec != std::errc{} || w.ptr != text.data() + x || h.ec != std::errc{} || h.ptr != end ||
        size.width <= 0 || size.height <= 0) {
        return std::nullopt;
    }
    return size;
}

}  // namespace

void DeviceOverrides::addOptions(CLI::App& command) {
    // A terabyte and a thousand cores: far beyond any phone, well within an int.
    command.add_option("--memory", memoryMB, "Device memory in MB, 1 to 1048576")
        ->check(numberIn(1, 1048576, "megabytes", true))
        ->group("Device");
    command
        .add_option("--graphics-memory", graphicsMemoryMB, "Graphics memory in MB, 1 to 1048576")
        ->check(numberIn(1, 1048576, "megabytes", true))
        ->group("Device");
    command.add_option("--cores", cores, "Processor count, 1 to 1024")
        ->check(numberIn(1, 1024, "cores", true))
        ->group("Device");
    command
        .add_option("--language", language,
                    "System language as the platform names it: English, Turkish...")
        ->group("Device");
    command.add_option("--screen", screen, "Screen size in pixels, WIDTHxHEIGHT")
        ->check(
            [](const std::string& text) {
                // CLI11 takes an empty string as accepted and any other text as the error to show.
                return parseScreen(text) ? std::string() : "expected WIDTHxHEIGHT, e.g. 1280x720";
            },
            "WIDTHxHEIGHT")
        ->group("Device");
}

void DeviceOverrides::applyTo(Runtime& runtime) const {
    DeviceInfo& device = runtime.service<DeviceInfo>();
    if (memoryMB) device.systemMemoryMB = *memoryMB;
    if (graphicsMemoryMB) device.graphicsMemoryMB = *graphicsMemoryMB;
    if (cores) device.processorCount = *cores;
    if (language) device.systemLanguage = *language;
    if (screen) {
        // Dereferenced without a test because the option's check has already refused what
        // parseScreen rejects; a screen set from code must keep to the same form.
        const ScreenSize size = *parseScreen(*screen);
        Screen& s = runtime.service<Screen>();
        s.width = size.width;
        s.height = size.height;
    }
}

}  // namespace offroad
