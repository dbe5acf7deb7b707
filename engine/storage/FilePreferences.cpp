/*
 * Loads a JSON object of settings into the in-memory map at construction, and writes the whole map
 * back through StorageFolder when a change is due. The constructor and Load settle through
 * persisting_ and access_ whether this run may touch the disk. The base class's setters end in
 * Stored, which writes at once or, after the first EndFrame, leaves the change for the next one. A
 * failed Write raises unsaved_, so that the next Stored, Save or the destructor tries again.
 */
#include "engine/storage/FilePreferences.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/Errors.h"

namespace engine {
namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest says where.
std::string WithoutExceptionTag(const std::string& message) {
  if (message.rfind("[json.exception.", 0) == 0) {
    const auto end = message.find("] ");
    if (end != std::string::npos) return message.substr(end + 2);
  }
  return message;
}

std::string KindOf(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("the boolean ") + j.dump();
    case nlohmann::json::value_t::string:
      return "a text";
    default:
      // Signed, unsigned and floating numbers all end here, so 2.5 gives "the number 2.5".
      return "the number " + j.dump();
  }
}

// A whole number within the 32-bit range, however the file wrote it (3, 3.0, 3e0).
bool ToInt(const nlohmann::json& j, int& out) {
  // is_number_integer also holds for unsigned values, hence the second test. The parser stores -3
  // as signed and 3 as unsigned, and a large unsigned value must not be read as int64.
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    const auto v = j.get<std::int64_t>();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_float()) {
    const double v = j.get<double>();
    // The range is tested before the cast, because converting a double outside int's range is
    // undefined. 3.0 passes as 3, 3.5 differs from its floor, and 2147483648.0 is one past
    // INT_MAX.
    if (!std::isfinite(v) || v != std::floor(v) || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

}  // namespace

FilePreferences::FilePreferences(std::filesystem::path folder, WallClock wallClock, std::ostream* log,
                                 Access access)
    : MemoryPreferences(log), folder_(std::move(folder), std::move(wallClock)), access_(access) {
  if (access_ == Access::ReadOnly) {
    // This keeps Stored and the destructor from writing; Load looks at access_ instead.
    persisting_ = false;
    Load();
    return;
  }
  if (std::string error = folder_.Create(); !error.empty()) {
    persisting_ = false;
    whyNotPersisting_ = error;
    Report(error + "; this run's settings stay in memory");
    return;
  }
  folder_.RemoveStaleTemporaries(FileName);
  Load();
}

void FilePreferences::Load() {
  std::string text;
  StorageFolder::ReadResult result;
  std::string problem = folder_.Read(FileName, MaxBytes, text, result);
  if (result == StorageFolder::ReadResult::Missing) {
    // A first run writes the empty store at once, so that an unwritable folder shows at start.
    if (access_ == Access::ReadWrite) Write();
    return;
  }

  nlohmann::json root;
  if (result == StorageFolder::ReadResult::Read) {
    try {
      root = nlohmann::json::parse(text);
      if (!root.is_object())
        problem = file().string() + " holds " + KindOf(root) + ", not an object of settings";
    } catch (const nlohmann::json::parse_error& e) {
      problem =
          file().string() + " is not valid JSON (" + ShortenMessage(WithoutExceptionTag(e.what())) + ")";
    }
  }
  // This must come before KeepAside, which would move a file that the other game is using.
  if (!problem.empty() && access_ == Access::ReadOnly) {
    Report(problem +
           "; another game is using the folder, so the file is left as it is; starting from defaults");
    return;
  }
  if (!problem.empty()) {
    std::filesystem::path keptAs;
    if (std::string error = folder_.KeepAside(FileName, false, keptAs); !error.empty()) {
      // Writing now would destroy the only copy of whatever the file holds.
      persisting_ = false;
      whyNotPersisting_ = "the damaged " + file().string() + " could not be kept aside (" + error + ")";
      Report(problem + "; it could not be kept aside (" + error +
             "), so it is left as it is and this run's settings stay in memory");
    } else {
      Report(problem + "; kept aside as " + keptAs.string() + "; starting from defaults");
      // Nothing was loaded, so this puts an empty object under the name that KeepAside has just
      // freed.
      Write();
    }
    return;
  }

  // Values go straight into the map and not through the setters, so loading never calls Stored and
  // causes no write.
  Values& values = mutableValues();
  for (const auto& [key, value] : root.items()) {
    int number = 0;
    if (value.is_string()) {
      values.insert_or_assign(key, value.get<std::string>());
    } else if (ToInt(value, number)) {
      values.insert_or_assign(key, number);
    } else {
      // Only the flag is set here: a run that changes nothing leaves the file exactly as it was
      // found.
      keepAsideBeforeWrite_ = true;
      Report(file().string() + ": " + QuoteValue(key) + " holds " + KindOf(value) +
             ", not a 32-bit whole number or a text; left out" +
             (access_ == Access::ReadWrite ? " (the file is kept aside before it is rewritten)" : ""));
    }
  }
}

void FilePreferences::Stored(bool changed) {
  // With unsaved_ set, even a Set that changes nothing tries the failed write again.
  if (!persisting_ || !(changed || unsaved_)) return;
  if (frameDriven_) {
    pending_ = true;
    return;
  }
  Write();
}

void FilePreferences::EndFrame() {
  // Set for good by the first call; until then each change was written as it came.
  frameDriven_ = true;
  if (!pending_) return;
  // Cleared even if Write fails, since unsaved_ then remembers that the file is behind.
  pending_ = false;
  Write();
}

std::string FilePreferences::Save() {
  // A folder another game holds was reported when it was found taken.
  if (access_ == Access::ReadOnly) return {};
  if (!persisting_) return "this run's settings were not saved: " + whyNotPersisting_;
  if (pending_ || unsaved_) {
    pending_ = false;
    Write();
  }
  if (unsaved_) return "this run's settings are not all saved: " + lastFailure_;
  return {};
}

FilePreferences::~FilePreferences() {
  // The base class's map is still alive here, because a derived destructor runs before its base's.
  if ((pending_ || unsaved_) && persisting_) Write();
}

void FilePreferences::Write() {
  std::error_code ec;
  // If the file is gone there is nothing to keep. When the check itself fails, the flag stays and
  // KeepAside decides.
  if (keepAsideBeforeWrite_ && !std::filesystem::exists(file(), ec) && !ec) keepAsideBeforeWrite_ = false;
  if (keepAsideBeforeWrite_) {
    std::filesystem::path keptAs;
    // The original also stays under its own name until Replace renames over it, so a kill between
    // the two steps still leaves a file to load.
    if (std::string error = folder_.KeepAside(FileName, true, keptAs); !error.empty()) {
      unsaved_ = true;
      lastFailure_ = error;
      if (!writeFailureReported_) {
        writeFailureReported_ = true;
        Report(error + "; the file is not rewritten until it can be kept aside, and settings stay in memory");
      }
      return;
    }
    keepAsideBeforeWrite_ = false;
    Report("the original " + file().string() + " is kept as " + keptAs.string() + " before it is rewritten");
  }
  const std::string text = Snapshot().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (std::string error = folder_.Replace(FileName, text); !error.empty()) {
    unsaved_ = true;
    lastFailure_ = error;
    if (!writeFailureReported_) {
      writeFailureReported_ = true;
      Report(error + "; settings stay in memory for this run");
    }
    return;
  }
  // writeFailureReported_ is not lowered here, so a run reports a failed write once, however often
  // writing recovers and fails again.
  unsaved_ = false;
}

}  // namespace engine
