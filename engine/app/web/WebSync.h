#pragma once

// Saves in the browser (web build only). The data folder is Emscripten's IDBFS: the files live in
// memory, where the stores write them exactly as on the desktop (whole-file replace, append), and
// a copy lives in IndexedDB, which survives a reload or a closed tab. The page (web/storage.js)
// loads that copy before the game starts; this class tells it when the folder changed, once per
// frame at most, and the page then flushes the folder to IndexedDB. A write counts as done once
// the flush that carries it has finished (the page tells its tests, see docs/web.md).

#include <filesystem>
#include <string>

namespace engine {

class WebSync {
 public:
  explicit WebSync(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // After each frame: when a file of the folder (or of a folder in it) was written, renamed, added or removed
  // since the last look, asks the page to flush the folder.
  void AfterFrame();

 private:
  // Name, node, size and time of every file: a replace brings a new node, an append a new size.
  std::string Signature() const;

  std::filesystem::path folder_;
  std::string last_;
};

}  // namespace engine
