// A localisation file as the game reads it: the check over every language, and the table of
// one, read both from the file and as downloaded text.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/ui/Lang.h"
#include "game/ui/LangCheck.h"

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = std::filesystem::temp_directory_path() /
                                  ("offroad-fuzz-lang-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace offroad;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder() / "lang.xml", std::ios::binary | std::ios::trunc) << text;
    checkLangFile(folder() / "lang.xml", {"tutoA"});
    // One runtime for every input: the table is made afresh each time, as for every message.
    static Runtime rt;
    rt.scenes().setContentRoot(folder());
    Lang fromFile(rt, (folder() / "lang.xml").string(), "Turkish", false);
    fromFile.getString("HeatHigh");
    Lang downloaded(rt, text, "German", true);
    downloaded.getString("app_name");
    return 0;
}
