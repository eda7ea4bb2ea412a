// A playtest script as `offroad run --script` reads it: parsed whole, or refused with every bad
// line named.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/PlaytestScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace offroad;
    try {
        PlaytestScript script =
            parsePlaytest(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.play");
        for (const ScriptStep& step : script.steps)
            (void)step.source.size();
    } catch (const ScriptError&) {
    }
    return 0;
}
