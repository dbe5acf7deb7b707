#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Where a game's saves live: $XDG_DATA_HOME/<name> when that is set to an absolute path, else
// $HOME/.local/share/<name> (the home folder from the user database when HOME is not set). The
// name is the game's (GameDescription::dataFolder): one plain folder name, else an Error.
std::filesystem::path DefaultDataFolder(const std::string& name);

}  // namespace engine
