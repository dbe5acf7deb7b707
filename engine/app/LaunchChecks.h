#pragma once

// What the app checks of a command line's files and folders before a run starts, so that a name
// that cannot work is said at once, with exit code 1 or 2, rather than found out during the run,
// after it, or by an abort. Each check gives the message to print, empty when all is well; names
// from the command line are shown escaped, so a message is one line of valid UTF-8.

#include <filesystem>
#include <string>

#include "engine/app/Options.h"

namespace engine {

// The content folder: a folder that can be looked into. (Exit code 1.)
std::string ContentFolderProblem(const std::filesystem::path& folder);

// The data folder: a name the system can use (a folder that cannot be written is not a problem
// here: the game plays from memory then, and says so). (Exit code 1.)
std::string DataFolderProblem(const std::filesystem::path& folder);

// Outputs that would destroy something: one that names a file of the data folder (it would
// replace the saves or the lock), the replay the run plays, or the same file as another output
// (the later would silently replace the earlier). (Exit code 2.)
std::string OutputClashProblem(const AppOptions& options, const std::filesystem::path& dataDir);

// An output whose folder is missing, or whose name names a folder or cannot be used at all.
// (Exit code 1.)
std::string OutputFolderProblem(const AppOptions& options);

}  // namespace engine
