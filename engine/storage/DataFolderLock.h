#pragma once

// An advisory lock on a file in the data folder (the game names it), held for as long as a game runs on
// the folder, so that a second game started on the same folder knows it is not alone and leaves
// the first one's saves alone. The system drops the lock when the process ends, however it ends
// (a crash or kill -9 included), so a stale lock file never keeps a game out.
//
// Register it with the engine before the stores, so that it is released after their last save.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "engine/core/Module.h"

namespace engine {

class DataFolderLock : public Module {
 public:
  // Creates the folder when missing and tries the lock on `fileName` in it once, without waiting.
  DataFolderLock(std::filesystem::path folder, const std::string& fileName);
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock() override;

  bool held() const { return fd_ >= 0 && !takenByAnother_ && !refused_; }
  // Another process holds the lock: this one must not write into the folder.
  bool takenByAnother() const { return takenByAnother_; }
  // The lock file is not a regular file of its own (a link, a folder, a pipe): no lock can be
  // taken, so this game too must not write into the folder.
  bool refused() const { return refused_; }
  // Either of the two: the stores read the folder and write nothing.
  bool keepsOut() const { return takenByAnother_ || refused_; }
  // The process that holds it, as it wrote itself into the file (0 when unknown).
  pid_t holder() const { return holder_; }
  // Why the lock is not held; empty when it is.
  const std::string& problem() const { return problem_; }

 private:
  void Refuse(const std::filesystem::path& file, const std::string& what);

  std::filesystem::path folder_;
  int fd_ = -1;
  bool takenByAnother_ = false;
  bool refused_ = false;
  pid_t holder_ = 0;
  std::string problem_;
};

}  // namespace engine
