#pragma once

// The command line of the game. Engine options are fixed here; the game adds its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Screen.h"

namespace engine {

// A bad command line: the message says what and how to mend it; the process exits with code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string name;       // "--levels"
  std::string valueName;  // "N"; empty for a flag
  std::string help;
  std::function<void(const std::string& value)> apply;  // raises UsageError on a bad value
};

struct AppOptions {
  bool headless = false;
  bool help = false;
  bool strict = false;
  std::string dataDir;     // empty: the default data folder
  std::string contentDir;  // empty: beside the executable
  std::string scene;       // a scene under Scenes/; empty: the game's boot scene
  bool watch = false;      // take in scene and template files edited while the game runs
  std::uint64_t seed = 1;
  std::optional<double> seconds;
  std::string replay;
  std::string record;
  std::string report;
  // The browser's page reads the report whenever it likes, so a run there keeps what a report
  // needs as if --report were given.
  bool reportOnRequest = false;
  bool KeepsReport() const { return reportOnRequest || !report.empty(); }
  // How many of a run's newest analytics events a report lists.
  static constexpr std::size_t ReportedEvents = 1000;
  int deviceWidth = 1080;
  int deviceHeight = 2340;
  std::optional<Rect> safeArea;  // device pixels, origin bottom left
  std::string screenshot;
  std::optional<double> screenshotAt;
};

// Parses argv (without the program name). Raises UsageError.
AppOptions ParseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& extra);
// The help text: `summary` says what the game is, `dataFolder` is the name of its saves' folder.
std::string UsageText(const std::string& program, const std::string& summary, const std::string& dataFolder,
                      const std::vector<OptionSpec>& extra);

// Value parsers shared with the game's own options; each raises UsageError naming the option.
double ParsePositiveSeconds(const std::string& option, const std::string& value);
long long ParseInteger(const std::string& option, const std::string& value, long long min, long long max);

}  // namespace engine
