// Saves in the browser; compiled by the web build only (the desktop sees an empty file).
#ifdef __EMSCRIPTEN__

#include "engine/app/web/WebSync.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <vector>

// NOLINTBEGIN: Emscripten's macro for a JavaScript function.
EM_JS(void, PageStorageChanged, (), {
  if (Module.engineStorage) Module.engineStorage.changed();
});
// NOLINTEND

namespace engine {

std::string WebSync::Signature() const {
  std::vector<std::string> entries;
  std::error_code ec;
  // The folder's subfolders too: a pack's progress lives in packs/<name>/.
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder_, ec)) {
    struct stat s {};
    if (::stat(e.path().c_str(), &s) != 0) continue;
    entries.push_back(e.path().lexically_relative(folder_).string() + ":" + std::to_string(s.st_ino) + ":" +
                      std::to_string(s.st_size) + ":" + std::to_string(s.st_mtim.tv_sec) + "." +
                      std::to_string(s.st_mtim.tv_nsec));
  }
  std::sort(entries.begin(), entries.end());
  std::string all;
  for (const auto& e : entries)
    all += e + "\n";
  return all;
}

void WebSync::AfterFrame() {
  std::string now = Signature();
  if (now == last_) return;
  last_ = std::move(now);
  PageStorageChanged();
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
