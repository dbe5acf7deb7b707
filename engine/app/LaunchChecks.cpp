/*
 * Looks for file and folder names that cannot work and words the first problem found as a message,
 * empty when there is none. The output checks share one list of the outputs actually asked for.
 * Names are compared by where they lead rather than by spelling, so links and relative paths are
 * seen through. Nothing is created or changed here; the file system is only queried.
 */
#include "engine/app/LaunchChecks.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/storage/OutputFile.h"

namespace engine {

namespace {

// The path is a reference into the AppOptions, so a list of these must not outlive the options it
// was made from. The reference also makes the struct copyable but not assignable.
struct Output {
  const char* option;
  const char* what;
  const std::string& path;
};

// The fixed order here decides which output is reported first when several have a problem.
std::vector<Output> OutputsOf(const AppOptions& o) {
  std::vector<Output> outputs;
  for (const Output& out :
       {Output{"--report", "the report", o.report}, Output{"--screenshot", "the screenshot", o.screenshot},
        Output{"--record", "the recording", o.record}}) {
    if (!out.path.empty()) outputs.push_back(out);
  }
  return outputs;
}

// Where a name leads: links followed, also one to a file not made yet (an output would be written
// there); the name itself, made absolute, when the system cannot say.
std::filesystem::path Resolved(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path at = std::filesystem::absolute(path, ec);
  // The limit ends a ring of links, which would otherwise loop forever.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(at, ec); ++hops) {
    const std::filesystem::path target = std::filesystem::read_symlink(at, ec);
    if (ec) break;
    // A relative target counts from the link's own folder: /a/link pointing to ../out.json becomes
    // /a/../out.json, which the canonical form below turns into /out.json.
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  std::filesystem::path resolved = std::filesystem::weakly_canonical(at, ec);
  return ec ? at.lexically_normal() : resolved;
}

// A device or a pipe is written into, never replaced: two outputs may share one (/dev/null).
bool IsDeviceOrPipe(const std::filesystem::path& path) {
  // stat follows links, so a link to a device counts as one. A path that does not exist gives
  // false and goes through the ordinary checks.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  // Comparing resolved names also works for files not made yet, where equivalent has nothing to
  // look up and gives an error.
  if (Resolved(a) == Resolved(b)) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;  // hard links
}

// A name the system refuses to look up at all (a part longer than a file name may be).
bool Unusable(const std::error_code& ec) {
  // These three codes are left to the callers: ContentFolderProblem still refuses such a folder as
  // not being a directory, while DataFolderProblem accepts it.
  return ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory &&
         ec != std::errc::permission_denied;
}

}  // namespace

std::string ContentFolderProblem(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(folder, ec);
  if (Unusable(ec))
    return "the content folder " + ShownName(folder.string()) + " cannot be used: " + ec.message();
  if (!std::filesystem::is_directory(status))
    return "no content folder at " + ShownName(folder.string()) +
           " (build the game, or name one with --content)";
  return {};
}

std::string DataFolderProblem(const std::filesystem::path& folder) {
  std::error_code ec;
  // Only the error code is of interest, so a data folder that does not exist yet passes.
  [[maybe_unused]] const std::filesystem::file_status status = std::filesystem::status(folder, ec);
  if (Unusable(ec))
    return "the data folder " + ShownName(folder.string()) + " cannot be used: " + ec.message();
  return {};
}

std::string OutputClashProblem(const AppOptions& o, const std::filesystem::path& dataDir) {
  const std::vector<Output> outputs = OutputsOf(o);
  // Resolved like the outputs below, so that a link on either side cannot hide a match.
  const std::filesystem::path data = Resolved(dataDir);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Output& out = outputs[i];
    if (IsDeviceOrPipe(out.path)) continue;
    const std::string shown = ShownName(out.path);
    // Looks at the immediate parent only: with the data folder /d, /d/x.json is refused and
    // /d/sub/x.json is not.
    if (Resolved(out.path).parent_path() == data) {
      return std::string(out.option) + " names " + shown + ", a file of the data folder " +
             ShownName(dataDir.string()) + ", where the saves live: write " + out.what + " elsewhere";
    }
    if (!o.replay.empty() && SameFile(out.path, o.replay))
      return std::string(out.option) + " names " + shown + ", the replay this run plays (--replay)";
    // Looking back at earlier outputs tests each pair once and names the earlier option first:
    // --report and --record on one file give "--report and --record name the same file".
    for (std::size_t j = 0; j < i; ++j) {
      if (SameFile(out.path, outputs[j].path)) {
        return std::string(outputs[j].option) + " and " + out.option + " name the same file, " + shown +
               ": each output needs a file of its own";
      }
    }
  }
  return {};
}

std::string OutputFolderProblem(const AppOptions& o) {
  for (const Output& out : OutputsOf(o)) {
    // The first output with a problem ends the check; later ones are not looked at.
    if (std::string problem = OutputPathProblem(out.path); !problem.empty())
      return std::string("cannot write ") + out.what + " to " + ShownName(out.path) + ": " + problem;
  }
  return {};
}

}  // namespace engine
