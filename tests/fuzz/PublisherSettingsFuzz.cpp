// A publisher settings file as the game and `offroad check` read it: every problem named, and
// whatever the file holds, no crash and no hang.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/services/OrvaneSettings.h"

namespace {

const std::filesystem::path& file() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("offroad-fuzz-settings-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir / "OrvaneSettings.json";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace offroad;
    std::ofstream(file(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::vector<ContentProblem> problems;
    OrvaneSettings::read(file(), problems);
    return 0;
}
