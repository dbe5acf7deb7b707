#include "engine/app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "engine/core/Errors.h"

namespace engine {

namespace {

// The value as given, or a few dozen characters of it escaped when it is long or holds control
// characters or bytes that are not UTF-8, so that a message stays one short line.
std::string Shown(const std::string& value) {
  const std::string shown = ShownName(value, 40);
  return shown == value ? "'" + value + "'" : shown;
}

[[noreturn]] void Bad(const std::string& option, const std::string& expected, const std::string& value) {
  throw UsageError(option + " expects " + expected + ", got " + Shown(value));
}

std::vector<long long> Numbers(const std::string& option, const std::string& value, char sep,
                               std::size_t count, const std::string& expected) {
  std::vector<long long> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = value.find(sep, start);
    const std::string part = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 9) {
      Bad(option, expected, value);
    }
    out.push_back(std::stoll(part));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (out.size() != count) Bad(option, expected, value);
  return out;
}

}  // namespace

namespace {

// A number as a person writes one: digits with an optional point and exponent (2, 0.5, .5, 1e3).
// strtod alone would also take leading blanks, a sign, hexadecimal, "inf" and "nan".
bool PlainDecimal(const std::string& v) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9')
      ++i;
    return i - start;
  };
  std::size_t mantissa = digits();
  if (i < v.size() && v[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == v.size();
}

double ParseSeconds(const std::string& option, const std::string& value, const std::string& expected,
                    bool zeroAllowed) {
  if (!PlainDecimal(value)) Bad(option, expected, value);
  errno = 0;
  const double v = std::strtod(value.c_str(), nullptr);
  if (errno != 0 || !std::isfinite(v) || v < 0.0 || (v == 0.0 && !zeroAllowed)) Bad(option, expected, value);
  return v;
}

}  // namespace

double ParsePositiveSeconds(const std::string& option, const std::string& value) {
  return ParseSeconds(option, value, "a positive number of seconds", false);
}

long long ParseInteger(const std::string& option, const std::string& value, long long min, long long max) {
  const std::string expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  // Digits only, with a minus where one may stand: no blanks, no plus, no other base.
  const std::size_t start = (min < 0 && !value.empty() && value[0] == '-') ? 1 : 0;
  if (value.size() == start || value.find_first_not_of("0123456789", start) != std::string::npos)
    Bad(option, expected, value);
  errno = 0;
  const long long v = std::strtoll(value.c_str(), nullptr, 10);
  if (errno != 0 || v < min || v > max) Bad(option, expected, value);
  return v;
}

AppOptions ParseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& extra) {
  AppOptions o;
  std::set<std::string> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      const auto eq = arg.find('=');
      if (eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    // Given twice, one of the two would be dropped without a word (`--seconds 1 --seconds 2`).
    if (arg.rfind('-', 0) == 0 && !given.insert(arg == "-h" ? "--help" : arg).second)
      throw UsageError(ShownName(arg, 40) + " is given twice; give each option once");
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      // The next option is not this one's value (`--report --seconds 1`); a value that does start
      // with two dashes can be given as --option=value.
      if (args[i + 1].rfind("--", 0) == 0)
        throw UsageError(arg + " needs a value, not the option " + Shown(args[i + 1]) + " (see --help)");
      return args[++i];
    };
    // A file to read or write: never empty.
    auto file = [&]() -> std::string {
      std::string v = value();
      if (v.empty()) throw UsageError(arg + " expects a file name, got ''");
      return v;
    };
    auto flag = [&] {
      if (inlineValue) throw UsageError(arg + " takes no value");
    };

    if (arg == "--help" || arg == "-h") {
      flag();
      o.help = true;
    } else if (arg == "--headless") {
      flag();
      o.headless = true;
    } else if (arg == "--strict") {
      flag();
      o.strict = true;
    } else if (arg == "--data-dir") {
      o.dataDir = value();
      if (o.dataDir.empty()) throw UsageError("--data-dir expects a folder");
    } else if (arg == "--content") {
      o.contentDir = value();
      if (o.contentDir.empty()) throw UsageError("--content expects a folder");
    } else if (arg == "--scene") {
      o.scene = value();
      if (o.scene.empty()) throw UsageError("--scene expects the name of a scene, such as Main");
    } else if (arg == "--watch") {
      flag();
      o.watch = true;
    } else if (arg == "--seed") {
      o.seed = static_cast<std::uint64_t>(ParseInteger(arg, value(), 0, 9223372036854775807LL));
    } else if (arg == "--seconds") {
      o.seconds = ParsePositiveSeconds(arg, value());
    } else if (arg == "--replay") {
      o.replay = file();
    } else if (arg == "--record") {
      o.record = file();
    } else if (arg == "--report") {
      o.report = file();
    } else if (arg == "--device") {
      const std::string v = value();
      const auto n = Numbers(arg, v, 'x', 2, "WIDTHxHEIGHT such as 1080x2340");
      if (n[0] < 16 || n[1] < 16 || n[0] > 16384 || n[1] > 16384)
        Bad(arg, "a size from 16x16 to 16384x16384", v);
      o.deviceWidth = static_cast<int>(n[0]);
      o.deviceHeight = static_cast<int>(n[1]);
    } else if (arg == "--safe-area") {
      const std::string v = value();
      const auto n = Numbers(arg, v, ',', 4, "X,Y,WIDTH,HEIGHT in device pixels such as 0,80,1080,2200");
      o.safeArea = Rect{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                        static_cast<float>(n[3])};
    } else if (arg == "--screenshot") {
      o.screenshot = file();
    } else if (arg == "--at") {
      o.screenshotAt = ParseSeconds(arg, value(), "a time in seconds", true);
    } else {
      bool matched = false;
      for (const auto& option : extra) {
        if (option.name != arg) continue;
        matched = true;
        if (option.valueName.empty()) {
          flag();
          option.apply("");
        } else {
          option.apply(value());
        }
        break;
      }
      if (!matched) throw UsageError("unknown option " + Shown(args[i]) + " (see --help)");
    }
  }
  if (o.safeArea) {
    const Rect& s = *o.safeArea;
    if (s.width <= 0 || s.height <= 0 || s.x + s.width > static_cast<float>(o.deviceWidth) ||
        s.y + s.height > static_cast<float>(o.deviceHeight)) {
      throw UsageError("--safe-area must lie within the device's " + std::to_string(o.deviceWidth) + "x" +
                       std::to_string(o.deviceHeight) + " pixels");
    }
  }
  if (o.screenshotAt && o.screenshot.empty()) throw UsageError("--at needs --screenshot FILE");
  return o;
}

std::string UsageText(const std::string& program, const std::string& summary, const std::string& dataFolder,
                      const std::vector<OptionSpec>& extra) {
  std::ostringstream s;
  s << "Usage: " << program << " [options]\n"
    << summary << "\n\n"
    << "Options:\n"
    << "  --headless            run without a window (fixed 1/60 s frames, simulated clock)\n"
    << "  --seconds S           end the run after S seconds of game time\n"
    << "  --replay FILE         play input from a replay file (JSON lines)\n"
    << "  --record FILE         record this run's input as a replay file\n"
    << "  --report FILE         write a JSON summary of the run at exit\n"
    << "  --data-dir DIR        where preferences and analytics live\n"
    << "                        (default: $XDG_DATA_HOME/" << dataFolder << " or ~/.local/share/"
    << dataFolder << ")\n"
    << "  --content DIR         the content folder (default: 'content' beside the executable)\n"
    << "  --scene NAME          the scene to play, content/Scenes/NAME.json (default Main)\n"
    << "  --watch               take in scene and template files edited under the content folder\n"
    << "                        while the game runs (their components' fields; docs/roll.md)\n"
    << "  --seed N              seed of the random generator (default 1)\n"
    << "  --device WxH          the phone screen to emulate, in pixels (default 1080x2340)\n"
    << "  --safe-area X,Y,W,H   the part of that screen free of notches, in its pixels, origin bottom left\n"
    << "  --screenshot FILE     write a PNG of the frame at game time --at T\n"
    << "  --at T                the game time of the screenshot (default: the last frame)\n"
    << "  --strict              exit with code 3 when any error was reported during the run\n";
  for (const auto& option : extra) {
    std::string left = option.name + (option.valueName.empty() ? "" : " " + option.valueName);
    if (left.size() < 22) left.resize(22, ' ');
    s << "  " << left << option.help << "\n";
  }
  s << "  --help                show this text\n\n"
    << "Exit codes: 0 done, 1 cannot start (no display, missing content), 2 bad command line, 3 errors under "
       "--strict.\n";
  return s.str();
}

}  // namespace engine
