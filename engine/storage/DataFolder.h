#pragma once

#include <filesystem>

namespace engine {

// Where saves live: $XDG_DATA_HOME/rollbridge when that is set to an absolute path, else
// $HOME/.local/share/rollbridge (the home folder from the user database when HOME is not set).
std::filesystem::path DefaultDataFolder();

}  // namespace engine
