#include "engine/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {
namespace {

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir) {
    return found->pw_dir;
  }
  // No home at all (a bare service account): the working folder is the one place left.
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path(".") : here;
}

}  // namespace

std::filesystem::path DefaultDataFolder(const std::string& name) {
  // Anything but one folder name would put the saves somewhere else than below the data home.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    throw Error("the data folder's name must be one plain folder name, not " + QuoteValue(name));
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / name;
  }
  return HomeFolder() / ".local" / "share" / name;
}

}  // namespace engine
