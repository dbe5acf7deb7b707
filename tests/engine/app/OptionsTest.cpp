// The one table of options: the command line of both platforms, the browser page's address options
// read through it, the options only the desktop takes, and the screen shapes --device accepts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/AppCore.h"
#include "engine/app/Options.h"

namespace {

using engine::AppOptions;
using engine::GameDescription;
using engine::Platform;
using engine::UsageError;

// A game with the options a game adds: a flag whose page option carries a count for another.
struct SmallGame {
  // Both fields are written by the option handlers below, so a test reads them to see that a
  // handler ran and with what value.
  bool autoplay = false;
  int levels = 1;
  GameDescription game;
  // The handlers capture `this`, so game.options points back into this very object. A copied or
  // moved SmallGame would carry handlers that still write into the old one.
  SmallGame() {
    game.program = "small";
    game.dataFolder = "small";
    // The second name given to OnPage receives the page option's value: ?autoplay=5 becomes
    // --autoplay --levels=5, while a bare ?autoplay becomes --autoplay alone and leaves levels at
    // 1.
    game.options
        .emplace_back("--autoplay", "", "play by itself", [this](const std::string&) { autoplay = true; })
        .OnPage("autoplay", "--levels");
    // There is no OnPage here, so the page refuses ?levels=3 as unknown although the command line
    // takes --levels=3.
    game.options.emplace_back("--levels", "N", "how many levels", [this](const std::string& v) {
      levels = static_cast<int>(engine::ParseInteger("--levels", v, 1, 100));
    });
  }
};

// The message of the UsageError `read` raises, or nullopt when it raises none.
template <typename F>
std::optional<std::string> Refusal(F read) {
  // Only UsageError counts as a refusal. An exception of another type leaves this helper and fails
  // the test instead of passing for a message.
  try {
    read();
  } catch (const UsageError& e) {
    // The text is copied because the pointer from what() is valid only as long as the exception.
    return std::string(e.what());
  }
  return std::nullopt;
}

// This checks the translation alone, as lists of arguments in the same order as the address. A
// value is joined to its option with '=', which is what keeps "--odd" from being read as an option
// of its own.
TEST(Options, ThePagesAddressOptionsStandForTheCommandLinesOwn) {
  struct Case {
    std::vector<std::string> address;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {.address = {"seed=3", "scene=Rivals"}, .args = {"--seed=3", "--scene=Rivals"}},
      {.address = {"autoplay=5"}, .args = {"--autoplay", "--levels=5"}},
      {.address = {"autoplay"}, .args = {"--autoplay"}},
      {.address = {"strict", "seconds=1.5", "device=1080x2340"},
       .args = {"--strict", "--seconds=1.5", "--device=1080x2340"}},
      // A value that looks like an option stays a value.
      {.address = {"scene=--odd"}, .args = {"--scene=--odd"}},
  };
  SmallGame small;
  for (const Case& c : cases) {
    // front() labels the failure, so a case needs at least one address entry.
    EXPECT_EQ(engine::AddressArguments(c.address, small.game.options), c.args) << c.address.front();
  }
}

TEST(Options, APageOptionTheGameDoesNotTakeIsRefusedNamingIt) {
  struct Case {
    std::string address;
    std::string message;
  };
  // The list follows the order of the table, with the game's own option after the engine's.
  // --levels is missing from it because it has no page option.
  const std::string takes = "(the page takes ?seconds, ?scene, ?seed, ?device, ?strict, ?autoplay)";
  // An unknown name and a desktop option are answered with the list of what the page takes; a flag
  // given a value, or an option lacking one, gets a short message without it. The last case
  // expects the line break to come back as a backslash and an n, which keeps the message on one
  // line.
  const Case cases[] = {
      {.address = "autoplya=5", .message = "unknown page option '?autoplya' " + takes},
      {.address = "headless",
       .message = "?headless is the desktop's --headless: the browser plays in its window " + takes},
      {.address = "report=r.json",
       .message = "?report is the desktop's --report: the browser plays in its window " + takes},
      {.address = "levels=3", .message = "unknown page option '?levels' " + takes},
      {.address = "strict=1", .message = "?strict takes no value"},
      {.address = "seed", .message = "?seed needs a value (--seed)"},
      {.address = "a\nb", .message = "unknown page option '?a\\nb' " + takes},
  };
  SmallGame small;
  for (const Case& c : cases) {
    // An optional without a value equals no string, so a case that is wrongly accepted fails here
    // too.
    EXPECT_EQ(Refusal([&] { engine::AddressArguments({c.address}, small.game.options); }), c.message)
        << c.address;
  }
}

TEST(Options, ABrowserRefusesTheDesktopsOwnOptionsAndTakesTheRest) {
  SmallGame small;
  // Only the first entry spells out its type. The loop's list type is deduced from it, and the
  // bare braces after it could not supply one.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless"},
                                               {"--replay", "r.replay"},
                                               {"--record", "r.replay"},
                                               {"--report", "r.json"},
                                               {"--screenshot", "s.png"},
                                               {"--watch"},
                                               {"--data-dir", "d"},
                                               {"--content", "c"}}) {
    // The same arguments go to both platforms, so the refusal can only come from Platform::Browser
    // and not from a malformed value.
    EXPECT_EQ(Refusal([&] { engine::ReadOptions(args, small.game, Platform::Browser); }),
              args.front() + " is the desktop's: the browser plays in its window and keeps its saves itself");
    EXPECT_EQ(Refusal([&] { engine::ReadOptions(args, small.game, Platform::Desktop); }), std::nullopt)
        << args.front();
  }
  // Command line arguments and page options may be mixed in one list. ?autoplay=4 sets both fields
  // of `small`, through --autoplay and --levels=4.
  const AppOptions o = engine::ReadOptions(
      {"--device", "1170x2532", "?scene=Workshop", "?autoplay=4", "?seed=9"}, small.game, Platform::Browser);
  EXPECT_EQ(o.scene, "Workshop");
  EXPECT_EQ(engine::SceneToPlay(o, small.game), "Scenes/Workshop");
  EXPECT_EQ(o.seed, 9u);
  EXPECT_EQ(o.deviceWidth, 1170);
  EXPECT_TRUE(small.autoplay);
  EXPECT_EQ(small.levels, 4);
  // The page may read the report at any time.
  EXPECT_TRUE(o.KeepsReport());
  // On the desktop, an argument that starts with '?' is no page option.
  EXPECT_EQ(Refusal([&] { engine::ReadOptions({"?seed=3"}, small.game, Platform::Desktop); }),
            "unknown option '?seed=3' (see --help)");
}

// At a width of 1080 the limits are 1080 * 4/3 = 1440 and 1080 * 3 = 3240, both included, so 1439
// and 3241 miss by one pixel. The last two cases are within the size limits and fail on shape
// alone.
TEST(Options, TheDeviceMustBeAScreenTheInterfaceLaysOut) {
  struct Case {
    std::string device;
    bool taken;
  };
  const Case cases[] = {
      {.device = "1080x2340", .taken = true},  {.device = "1080x1440", .taken = true},
      {.device = "1080x3240", .taken = true},  {.device = "1080x1439", .taken = false},
      {.device = "1080x3241", .taken = false}, {.device = "2340x1080", .taken = false},
      {.device = "16x16384", .taken = false},  {.device = "16384x16", .taken = false},
  };
  SmallGame small;
  for (const Case& c : cases) {
    const auto refused = Refusal([&] { engine::ParseOptions({"--device", c.device}, small.game.options); });
    if (c.taken) {
      EXPECT_EQ(refused, std::nullopt) << c.device;
    } else {
      EXPECT_EQ(refused,
                "--device expects an upright screen from 3:4 to 1:3 (a height from 4/3 to 3 times the "
                "width), got '" +
                    c.device + "'");
    }
  }
  // 8x16 is upright at 1:2, which the shape rule allows, so only the size limit can refuse it.
  EXPECT_EQ(Refusal([&] {
              engine::ParseOptions({"--device", "8x16"}, small.game.options);
            }),
            "--device expects a size from 16x16 to 16384x16384, got '8x16'");
}

TEST(Options, TheHelpListsEveryOptionAndThePagesAddressOptionsFromTheTable) {
  SmallGame small;
  const std::string help = engine::UsageText("small", "Small: a game.", "small", small.game.options);
  // The match includes the spacing: descriptions start after 24 characters, and a continuation
  // line is indented just as far.
  EXPECT_NE(help.find("  --levels N            how many levels\n"), std::string::npos) << help;
  EXPECT_NE(help.find("  --data-dir DIR        where preferences and analytics live\n"
                      "                        (default: $XDG_DATA_HOME/small or ~/.local/share/small)\n"),
            std::string::npos)
      << help;
  // --autoplay has no placeholder of its own; the N is that of --levels, which takes its value.
  // The line break right after it shows that no ?levels follows.
  EXPECT_NE(
      help.find("In a browser, the page's address takes: ?seconds=S ?scene=NAME ?seed=N ?device=WxH ?strict "
                "?autoplay=N\n"),
      std::string::npos)
      << help;
}

}  // namespace
