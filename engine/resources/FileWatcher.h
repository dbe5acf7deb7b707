#pragma once

// Tells which files below a folder were written since it was last asked. On Linux it follows the
// folder and every folder below it (also those made later, and the folder itself removed and made
// again) through inotify; elsewhere (the
// browser build) it never reports anything. It is asked, never calls: whoever owns it asks once a
// frame, so what follows from an edit happens at a frame's start, on the main thread.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FileWatcher {
 public:
  struct Changes {
    // Files written and closed, or moved into place (an editor's save), since the last call: each
    // once, as the folder's path joined with the file's path below it.
    std::vector<std::filesystem::path> files;
    // The system dropped notices (too many at once): any file may have changed.
    bool overflowed = false;
    // Why edits are no longer told of from now on (the folder was removed, and its return cannot
    // be seen); empty while they are. Said once.
    std::string stopped;
  };

  virtual ~FileWatcher() = default;
  virtual Changes TakeChanges() = 0;
};

// A watcher of `folder` and everything below it. Where the platform has none, or the folder
// cannot be watched, the answer is a watcher that reports nothing and `problem` says why.
std::unique_ptr<FileWatcher> WatchFolder(const std::filesystem::path& folder, std::string& problem);

}  // namespace engine
