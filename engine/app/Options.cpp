/*
 * Turns a command line, or the address options of a browser page, into an AppOptions by way of one
 * table of OptionSpec entries. Each entry carries a callback that checks its text and writes the
 * result through a reference, so parsing is mostly looking up a name and calling `apply`. The help
 * text and the address translation build the same table but only read its names and flags. Address
 * options become ordinary "--name=value" arguments, a form ParseOptions accepts. Rules that tie
 * two options together wait until every argument has been read. Refusals are raised as UsageError.
 */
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
  // ShownName hands the text back unchanged only when it neither shortened nor escaped it, and
  // only then are quotes added here.
  const std::string shown = ShownName(value, 40);
  return shown == value ? "'" + value + "'" : shown;
}

// Never returns, which is why callers go on after it as if the value were good: Numbers reaches
// std::stoll only with a part that passed.
[[noreturn]] void Bad(const std::string& option, const std::string& expected, const std::string& value) {
  throw UsageError(option + " expects " + expected + ", got " + Shown(value));
}

// Splits `value` at each `sep` and wants exactly `count` numbers: "1080x2340" with 'x' gives
// {1080, 2340}, while "1080x" leaves an empty last part and is refused.
std::vector<long long> Numbers(const std::string& option, const std::string& value, char sep,
                               std::size_t count, const std::string& expected) {
  std::vector<long long> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = value.find(sep, start);
    const std::string part = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Nine digits at most keep std::stoll from overflowing and let callers cast to int without
    // loss (999999999 fits). No sign passes, so the numbers are never negative.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 9) {
      Bad(option, expected, value);
    }
    out.push_back(std::stoll(part));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Surplus parts are caught here: "1x2x3" splits cleanly but yields three numbers where two were
  // asked for.
  if (out.size() != count) Bad(option, expected, value);
  return out;
}

}  // namespace

namespace {

// A number as a person writes one: digits with an optional point and exponent (2, 0.5, .5, 1e3).
// strtod alone would also take leading blanks, a sign, hexadecimal, "inf" and "nan".
bool PlainDecimal(const std::string& v) {
  std::size_t i = 0;
  // Moves the shared position `i` past a run of digits and returns how many there were, so the
  // checks below can ask for at least one.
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
  // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
  if (mantissa == 0) return false;
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  // Anything left over refuses the value: "5s" stops with `i` at 1 of 2.
  return i == v.size();
}

double ParseSeconds(const std::string& option, const std::string& value, const std::string& expected,
                    bool zeroAllowed) {
  if (!PlainDecimal(value)) Bad(option, expected, value);
  // strtod sets errno on a range error but does not clear it on success, so a stale value would
  // refuse a good number.
  errno = 0;
  const double v = std::strtod(value.c_str(), nullptr);
  // The form is already known to be right, so this is about range: "1e999" overflows and is
  // refused, and "0" passes only with `zeroAllowed`.
  if (errno != 0 || !std::isfinite(v) || v < 0.0 || (v == 0.0 && !zeroAllowed)) Bad(option, expected, value);
  return v;
}

}  // namespace

double ParsePositiveSeconds(const std::string& option, const std::string& value) {
  return ParseSeconds(option, value, "a positive number of seconds", false);
}

// Both bounds are inclusive, and the message is built from them, so it follows whatever range the
// caller passes.
long long ParseInteger(const std::string& option, const std::string& value, long long min, long long max) {
  const std::string expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  // Digits only, with a minus where one may stand: no blanks, no plus, no other base.
  const std::size_t start = (min < 0 && !value.empty() && value[0] == '-') ? 1 : 0;
  // The size test catches both "" (0 == 0) and a lone "-" (1 == 1). When `min` is not negative,
  // `start` stays 0 and a minus fails as a non-digit.
  if (value.size() == start || value.find_first_not_of("0123456789", start) != std::string::npos)
    Bad(option, expected, value);
  // strtoll clamps on overflow, so with the largest long long as `max`, as --seed has, only errno
  // tells 9223372036854775808 from 9223372036854775807.
  errno = 0;
  const long long v = std::strtoll(value.c_str(), nullptr, 10);
  if (errno != 0 || v < min || v > max) Bad(option, expected, value);
  return v;
}

// Tests 4/3 <= height/width <= 3 without dividing, both ends included. For 1080x2340, 7020 >= 4320
// and 2340 <= 3240, so it fits. The sides' own limits are the caller's to check first.
bool DeviceShapeFits(int width, int height) {
  // Integer arithmetic: 3 * 16384 is far from overflowing.
  return 3 * height >= 4 * width && height <= 3 * width;
}

// The callbacks keep references into `o`, so `o` must outlive the table and every copy of it.
// Entries appear in the help in the order they are added. DesktopOnly and OnPage act on the
// reference emplace_back returns, before another entry can move the storage.
std::vector<OptionSpec> EngineOptionTable(AppOptions& o, const std::string& dataFolder) {
  // Each value of an option is checked where it is read, so a message names the option.
  auto folder = [](const std::string& option, std::string& to, const std::string& what) {
    // `option` and `what` are copied because they end with the outer call; `to` stays a reference
    // because it names a field of the caller's AppOptions.
    return [option, &to, what](const std::string& v) {
      if (v.empty()) throw UsageError(option + " expects " + what);
      to = v;
    };
  };
  auto file = [](const std::string& option, std::string& to) {
    return [option, &to](const std::string& v) {
      if (v.empty()) throw UsageError(option + " expects a file name, got ''");
      to = v;
    };
  };
  auto set = [](bool& to) { return [&to](const std::string&) { to = true; }; };
  std::vector<OptionSpec> table;
  table
      .emplace_back("--headless", "", "run without a window (fixed 1/60 s frames, simulated clock)",
                    set(o.headless))
      .DesktopOnly();
  table
      .emplace_back("--seconds", "S", "end the run after S seconds of game time",
                    [&o](const std::string& v) { o.seconds = ParsePositiveSeconds("--seconds", v); })
      .OnPage("seconds");
  table
      .emplace_back("--replay", "FILE", "play input from a replay file (JSON lines)",
                    file("--replay", o.replay))
      .DesktopOnly();
  table
      .emplace_back("--record", "FILE", "record this run's input as a replay file",
                    file("--record", o.record))
      .DesktopOnly();
  table
      .emplace_back("--report", "FILE", "write a JSON summary of the run at exit", file("--report", o.report))
      .DesktopOnly();
  table
      .emplace_back("--data-dir", "DIR",
                    "where preferences and analytics live\n(default: $XDG_DATA_HOME/" + dataFolder +
                        " or ~/.local/share/" + dataFolder + ")",
                    folder("--data-dir", o.dataDir, "a folder"))
      .DesktopOnly();
  table
      .emplace_back("--content", "DIR", "the content folder (default: 'content' beside the executable)",
                    folder("--content", o.contentDir, "a folder"))
      .DesktopOnly();
  table
      .emplace_back("--scene", "NAME", "the scene to play, content/Scenes/NAME.json (default Main)",
                    folder("--scene", o.scene, "the name of a scene, such as Main"))
      .OnPage("scene");
  table
      .emplace_back("--watch", "",
                    "take in scene and template files edited under the content folder\nwhile the game runs "
                    "(their components' fields; docs/roll.md)",
                    set(o.watch))
      .DesktopOnly();
  table
      .emplace_back("--seed", "N", "seed of the random generator (default 1)",
                    [&o](const std::string& v) {
                      // ParseInteger works in signed numbers, so the seed's range ends at the
                      // largest long long although the field is unsigned.
                      o.seed =
                          static_cast<std::uint64_t>(ParseInteger("--seed", v, 0, 9223372036854775807LL));
                    })
      .OnPage("seed");
  table
      .emplace_back(
          "--device", "WxH", "the phone screen to emulate, in pixels (default 1080x2340)",
          [&o](const std::string& v) {
            const auto n = Numbers("--device", v, 'x', 2, "WIDTHxHEIGHT such as 1080x2340");
            // The sides are bounded before the shape is tested, which keeps the int casts and
            // products in DeviceShapeFits small. The message spells the limits out, so it must
            // change along with MinDeviceSide and MaxDeviceSide.
            if (n[0] < MinDeviceSide || n[1] < MinDeviceSide || n[0] > MaxDeviceSide || n[1] > MaxDeviceSide)
              Bad("--device", "a size from 16x16 to 16384x16384", v);
            // The interface is laid out for a phone held upright: a wider screen
            // overlaps it, a much taller one makes a frame the renderer cannot hold.
            if (!DeviceShapeFits(static_cast<int>(n[0]), static_cast<int>(n[1])))
              Bad("--device", "an upright screen from 3:4 to 1:3 (a height from 4/3 to 3 times the width)",
                  v);
            o.deviceWidth = static_cast<int>(n[0]);
            o.deviceHeight = static_cast<int>(n[1]);
          })
      .OnPage("device");
  // Neither OnPage nor DesktopOnly: ParseOptions takes it on both platforms, but a page's address
  // has no name for it.
  table.emplace_back(
      "--safe-area", "X,Y,W,H", "the part of that screen free of notches, in its pixels, origin bottom left",
      [&o](const std::string& v) {
        const auto n =
            Numbers("--safe-area", v, ',', 4, "X,Y,WIDTH,HEIGHT in device pixels such as 0,80,1080,2200");
        // Only stored here: --device may still follow, so ParseOptions compares the two after its
        // loop.
        o.safeArea = Rect{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                          static_cast<float>(n[3])};
      });
  table
      .emplace_back("--screenshot", "FILE", "write a PNG of the frame at game time --at T",
                    file("--screenshot", o.screenshot))
      .DesktopOnly();
  table
      .emplace_back(
          "--at", "T", "the game time of the screenshot (default: the last frame)",
          [&o](const std::string& v) { o.screenshotAt = ParseSeconds("--at", v, "a time in seconds", true); })
      .DesktopOnly();
  table
      .emplace_back("--strict", "", "exit with code 3 when any error was reported during the run",
                    set(o.strict))
      .OnPage("strict");
  return table;
}

namespace {

// The whole table: the engine's options, the game's, and --help last.
std::vector<OptionSpec> FullTable(AppOptions& o, const std::string& dataFolder,
                                  const std::vector<OptionSpec>& extra) {
  std::vector<OptionSpec> table = EngineOptionTable(o, dataFolder);
  // The game's entries keep the callbacks they came with; they are not bound to `o` here.
  table.insert(table.end(), extra.begin(), extra.end());
  table.emplace_back("--help", "", "show this text", [&o](const std::string&) { o.help = true; });
  return table;
}

// The first match wins, so an engine entry hides a game entry of the same name. The pointer lasts
// only as long as the table is left unchanged.
const OptionSpec* Find(const std::vector<OptionSpec>& table, const std::string& name) {
  for (const OptionSpec& option : table) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

AppOptions ParseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& extra,
                        Platform platform) {
  // Declared before the table, whose callbacks write into it.
  AppOptions o;
  const std::vector<OptionSpec> table = FullTable(o, "", extra);
  std::set<std::string> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i] == "-h" ? "--help" : args[i];
    // Tells "--report=" (an empty value) from "--report" (none yet). Only the first '=' splits, so
    // "--report=a=b.json" keeps "a=b.json" as its value.
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      const auto eq = arg.find('=');
      if (eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    const OptionSpec* option = Find(table, arg);
    if (option == nullptr) throw UsageError("unknown option " + Shown(args[i]) + " (see --help)");
    // Given twice, one of the two would be dropped without a word (`--seconds 1 --seconds 2`).
    if (!given.insert(arg).second) throw UsageError(arg + " is given twice; give each option once");
    if (option->desktopOnly && platform == Platform::Browser)
      throw UsageError(arg + " is the desktop's: the browser plays in its window and keeps its saves itself");
    if (option->valueName.empty()) {
      if (inlineValue) throw UsageError(arg + " takes no value");
      option->apply("");
      continue;
    }
    if (inlineValue) {
      option->apply(*inlineValue);
      continue;
    }
    if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
    // The next option is not this one's value (`--report --seconds 1`); a value that does start
    // with two dashes can be given as --option=value.
    if (args[i + 1].rfind("--", 0) == 0)
      throw UsageError(arg + " needs a value, not the option " + Shown(args[i + 1]) + " (see --help)");
    // The increment uses the value up, so the loop does not read it as an option. A single dash is
    // let through to the callback, as a negative number needs.
    option->apply(args[++i]);
  }
  // Checked last so that --safe-area and --device may come in either order. On 1080x2340,
  // 0,80,1080,2200 fits: 0 + 1080 <= 1080 and 80 + 2200 = 2280 <= 2340.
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
  // Gives the callbacks something to refer to; none is called here, so nothing is written to it.
  AppOptions unused;
  const std::vector<OptionSpec> table = FullTable(unused, dataFolder, extra);
  std::ostringstream s;
  s << "Usage: " << program << " [options]\n" << summary << "\n\nOptions:\n";
  std::vector<std::string> page;
  for (const OptionSpec& option : table) {
    std::string left = option.name + (option.valueName.empty() ? "" : " " + option.valueName);
    // Two blanks of indent and 22 of padding put the help in column 24, the same 24 blanks that
    // continuation lines get below. Name and value together must stay under 22 characters to leave
    // a gap.
    if (left.size() < 22) left.resize(22, ' ');
    std::string help = option.help;
    for (std::size_t nl = help.find('\n'); nl != std::string::npos; nl = help.find('\n', nl + 1))
      help.insert(nl + 1, std::string(24, ' '));
    s << "  " << left << help << "\n";
  }
  s << "\nExit codes: 0 done, 1 cannot start (no display, missing content), 2 bad command line, 3 errors "
       "under "
       "--strict.\n";
  s << "In a browser, the page's address takes:";
  for (const OptionSpec& option : table) {
    if (option.address.empty()) continue;
    // A flag that passes its address value on shows the receiving option's value name; when that
    // option is not in the table, the bare address name is printed.
    const OptionSpec* valued = option.addressValue.empty() ? &option : Find(table, option.addressValue);
    s << " ?" << option.address
      << (valued == nullptr || valued->valueName.empty() ? "" : "=" + valued->valueName);
  }
  s << "\n";
  return s.str();
}

// "seed=3" becomes "--seed=3". Values are joined with '=' so that one beginning with two dashes is
// not mistaken for an option by ParseOptions.
std::vector<std::string> AddressArguments(const std::vector<std::string>& addressOptions,
                                          const std::vector<OptionSpec>& extra) {
  AppOptions unused;
  const std::vector<OptionSpec> table = FullTable(unused, "", extra);
  std::string taken;
  for (const OptionSpec& option : table) {
    if (!option.address.empty()) taken += (taken.empty() ? "?" : ", ?") + option.address;
  }
  std::vector<std::string> args;
  for (const std::string& given : addressOptions) {
    const auto eq = given.find('=');
    const std::string name = given.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : given.substr(eq + 1);
    const OptionSpec* option = nullptr;
    for (const OptionSpec& o : table) {
      // Entries without an address name are passed over, or an empty name, as in "=3", would match
      // them.
      if (!o.address.empty() && o.address == name) option = &o;
    }
    if (option == nullptr) {
      const OptionSpec* desktop = Find(table, "--" + name);
      std::string message = "?";
      // A desktop-only option gets its own message. Its name has just matched a table entry, so it
      // goes in unshortened, unlike an unknown one.
      if (desktop != nullptr && desktop->desktopOnly) {
        message.append(name).append(" is the desktop's ").append(desktop->name);
        message += ": the browser plays in its window";
      } else {
        message = "unknown page option '?";
        message.append(ShortenMessage(name, 40)).append("'");
      }
      throw UsageError(message.append(" (the page takes ").append(taken).append(")"));
    }
    if (option->valueName.empty()) {
      args.push_back(option->name);
      // "strict" and "strict=" mean the same: the flag alone.
      if (value.empty()) continue;
      if (option->addressValue.empty()) throw UsageError("?" + name + " takes no value");
      // With the pairing OnPage describes, "autoplay=5" gives two arguments, "--autoplay" and
      // "--levels=5".
      args.push_back(option->addressValue + "=" + value);
    } else {
      if (value.empty()) throw UsageError("?" + name + " needs a value (" + option->name + ")");
      args.push_back(option->name + "=" + value);
    }
  }
  return args;
}

}  // namespace engine
