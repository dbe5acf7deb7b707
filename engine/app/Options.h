#pragma once

// The command line of the game. Engine options are fixed here; the game adds its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Screen.h"

namespace engine {

// A bad command line: the message says what and how to mend it; the process exits with code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One line of the option table, the engine's and the game's alike: the parser, the help text and
// the browser page's address options all read it.
struct OptionSpec {
  OptionSpec(std::string name, std::string valueName, std::string help,
             std::function<void(const std::string& value)> apply)
      : name(std::move(name)),
        valueName(std::move(valueName)),
        help(std::move(help)),
        apply(std::move(apply)) {}

  // The page's address option that gives it: OnPage("seed") for ?seed=3. With `valueTo`, a flag's
  // address option may carry a value for another option (?autoplay=5 is --autoplay --levels 5;
  // ?autoplay alone is --autoplay).
  OptionSpec& OnPage(std::string addressName, std::string valueTo = "") {
    address = std::move(addressName);
    addressValue = std::move(valueTo);
    return *this;
  }
  // Only the desktop takes it: in a browser it is refused, saying so.
  OptionSpec& DesktopOnly() {
    desktopOnly = true;
    return *this;
  }

  std::string name;       // "--levels"
  std::string valueName;  // "N"; empty for a flag
  std::string help;       // a line of the help text; a "\n" starts a continuation line
  std::function<void(const std::string& value)> apply;  // raises UsageError on a bad value
  std::string address;       // its address option's name, or empty when the page has none
  std::string addressValue;  // the option an address value goes to, for a flag
  bool desktopOnly = false;
};

// Where the options are read: the desktop's command line, or a browser page.
enum class Platform { Desktop, Browser };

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

// The engine's options as a table whose entries write into `o`; the help names the saves' folder
// `dataFolder`. The game's own follow them in ParseOptions and UsageText.
std::vector<OptionSpec> EngineOptionTable(AppOptions& o, const std::string& dataFolder);

// Parses argv (without the program name) through the engine's table and the game's `extra`.
// In a browser, the desktop's own options are refused. Raises UsageError.
AppOptions ParseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& extra,
                        Platform platform = Platform::Desktop);
// The help text: `summary` says what the game is, `dataFolder` is the name of its saves' folder.
std::string UsageText(const std::string& program, const std::string& summary, const std::string& dataFolder,
                      const std::vector<OptionSpec>& extra);

// The page's address options (each "name" or "name=value", as the page found them in its address)
// as the command-line arguments they stand for. An option the page does not take is refused,
// naming it and saying which it takes. Raises UsageError.
std::vector<std::string> AddressArguments(const std::vector<std::string>& addressOptions,
                                          const std::vector<OptionSpec>& extra);

// The shapes of screen the interface lays out: portrait, from 3:4 (a tablet) to 1:3.
constexpr int MinDeviceSide = 16;
constexpr int MaxDeviceSide = 16384;
bool DeviceShapeFits(int width, int height);

// Value parsers shared with the game's own options; each raises UsageError naming the option.
double ParsePositiveSeconds(const std::string& option, const std::string& value);
long long ParseInteger(const std::string& option, const std::string& value, long long min, long long max);

}  // namespace engine
