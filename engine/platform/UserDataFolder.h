#pragma once

#include <filesystem>

namespace offroad {

// The folder where this user's game data lives: $XDG_DATA_HOME/offroad, or
// ~/.local/share/offroad when XDG_DATA_HOME is unset or not an absolute path. Created on first
// use, readable by the owner only. Throws std::runtime_error naming the folder when there is no
// home to put it in or it cannot be created.
std::filesystem::path userDataFolder();

}  // namespace offroad
