#pragma once

// An output the player asked for by name (a run report, a screenshot), written whole or not at
// all: the bytes go into a temporary beside the name, which is renamed over it once every byte is
// written and synced, so that a full disk or a kill never leaves a cut-off file under the name.
// A name that is not a regular file (a device such as /dev/stdout or /dev/full, a named pipe) is
// written straight into, and a failure there is reported all the same. Folders are never created.
//
// The writes go through StorageCalls, so that tests can make them fail.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Returns what went wrong (the system's reason, or which folder is missing), or an empty text.
std::string WriteOutputFile(const std::filesystem::path& path, std::string_view bytes);

// Why an output cannot be written under this name at all (its folder is missing, or it names a
// folder), so that a run can say so before it starts; empty when it may be.
std::string OutputPathProblem(const std::filesystem::path& path);

}  // namespace engine
