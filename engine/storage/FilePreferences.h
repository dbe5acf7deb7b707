#pragma once

// Preferences in one JSON file, prefs.json: an object of key -> whole number or text. Every
// change replaces the file atomically (see StorageFolder), so a kill at any moment leaves a whole
// file behind.
//
// Nothing already stored is lost to a damaged file: one that cannot be read at all is kept aside
// under a new name and the run starts from defaults; one that holds some values of an unusable
// kind keeps every usable value, and the original is kept aside before it is first rewritten.
// A folder that cannot be written is reported once and play goes on from memory. A write that
// fails is tried again at the next change and when the store closes.
//
// The file is read only when it is a regular file of at most MaxBytes; anything else (a named
// pipe, a link to a device, a file grown past the limit) counts as damaged.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Time.h"
#include "engine/storage/MemoryPreferences.h"
#include "engine/storage/StorageFolder.h"

namespace engine {

class FilePreferences : public MemoryPreferences {
 public:
  static constexpr const char* FileName = "prefs.json";
  static constexpr std::uint64_t MaxBytes = std::uint64_t{1} << 20;

  // ReadOnly: another game is using the folder; the file is read, and nothing is ever written,
  // kept aside or removed.
  enum class Access { ReadWrite, ReadOnly };

  // The folder is created (with its parents) when missing. The wall clock dates kept-aside
  // files; empty means the system clock.
  explicit FilePreferences(std::filesystem::path folder, WallClock wallClock = {},
                           std::ostream* log = nullptr, Access access = Access::ReadWrite);

  std::filesystem::path file() const { return folder_.File(FileName); }
  // False when this run's changes can only stay in memory (the folder cannot be made, or a
  // damaged file could not be kept aside).
  bool persisting() const { return persisting_; }

  // Under the engine's frame loop, the changes of a frame are saved together when it ends (one
  // atomic replace instead of one per value); outside it, every change is saved at once.
  void EndFrame() override;
  std::string Save() override;
  ~FilePreferences() override;

 protected:
  void Stored(bool changed) override;

 private:
  void Load();
  void Write();

  StorageFolder folder_;
  Access access_;
  bool persisting_ = true;
  std::string whyNotPersisting_;
  bool keepAsideBeforeWrite_ = false;  // the file holds values this store could not use
  bool unsaved_ = false;               // the last write failed
  std::string lastFailure_;            // why
  bool writeFailureReported_ = false;
  bool frameDriven_ = false;  // the engine calls EndFrame
  bool pending_ = false;      // changed since the last save
};

}  // namespace engine
