// A scene file as the loader meets it, then two frames of the objects it made: whatever the
// bytes, the loader reports problems and the runtime survives its callbacks.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/GameContent.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace offroad;
    Runtime rt;
    loadGameContent(rt, builtInContent());  // layer names and physics, as a run has them
    try {
        SceneLoader(rt, rt.scenes().contentRoot())
            .loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const SceneError&) {
        return 0;
    }
    rt.frame(1.0f / 60.0f);
    rt.frame(1.0f / 60.0f);
    return 0;
}
