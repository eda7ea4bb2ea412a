#include "engine/platform/UserDataFolder.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace offroad {

namespace {

// The data home of the freedesktop base-directory rules; a relative XDG_DATA_HOME is ignored
// there, since it would move with the working directory.
std::filesystem::path dataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || !*home) {
        throw std::runtime_error("no folder for user data: set HOME or XDG_DATA_HOME");
    }
    return std::filesystem::path(home) / ".local" / "share";
}

// The game's own folder is private, as the base-directory rules ask of a folder they create.
std::error_code createPrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder.parent_path(), error);
    if (error) return error;
    if (mkdir(folder.c_str(), 0700) == 0) return {};
    if (errno != EEXIST) return {errno, std::generic_category()};
    if (!std::filesystem::is_directory(folder, error) && !error) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    return error;
}

}  // namespace

std::filesystem::path userDataFolder() {
    std::filesystem::path folder = dataHome() / "offroad";
    if (std::error_code error = createPrivateFolder(folder)) {
        throw std::runtime_error(fmt::format("cannot create the user data folder {}: {}",
                                             folder.string(), error.message()));
    }
    return folder;
}

}  // namespace offroad
