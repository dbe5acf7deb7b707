#pragma once

// Preferences in one JSON file, prefs.json: an object of key -> whole number or text. Every
// change replaces the file atomically (see StorageFolder), so a kill at any moment leaves a whole
// file behind.
//
// Nothing already stored is lost to a damaged file: one that cannot be read at all is kept aside
// under a new name and the run starts from defaults; one that holds some values of an unusable
// kind keeps every usable value, and the original is kept aside before it is first rewritten.
// A folder that cannot be written is reported once and play goes on from memory.

#include <filesystem>

#include "engine/core/Time.h"
#include "engine/storage/MemoryPreferences.h"
#include "engine/storage/StorageFolder.h"

namespace engine {

class FilePreferences : public MemoryPreferences {
 public:
  static constexpr const char* FileName = "prefs.json";

  // The folder is created (with its parents) when missing. The wall clock dates kept-aside
  // files; empty means the system clock.
  explicit FilePreferences(std::filesystem::path folder, WallClock wallClock = {},
                           std::ostream* log = nullptr);

  std::filesystem::path file() const { return folder_.File(FileName); }
  // False when this run's changes can only stay in memory (the folder cannot be made, or a
  // damaged file could not be kept aside).
  bool persisting() const { return persisting_; }

  // Under the engine's frame loop, the changes of a frame are saved together when it ends (one
  // atomic replace instead of one per value); outside it, every change is saved at once.
  void EndFrame() override;
  ~FilePreferences() override;

 protected:
  void Stored(bool changed) override;

 private:
  void Load();
  void Write();

  StorageFolder folder_;
  bool persisting_ = true;
  bool keepAsideBeforeWrite_ = false;  // the file holds values this store could not use
  bool unsaved_ = false;               // the last write failed
  bool writeFailureReported_ = false;
  bool frameDriven_ = false;  // the engine calls EndFrame
  bool pending_ = false;      // changed since the last save
};

}  // namespace engine
