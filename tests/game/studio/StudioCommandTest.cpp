// The studio's commands run in process: what plan prints and exits with for good, unwinnable,
// malformed and misrecorded designs, generate's packs byte for byte, and picture's pixels.

#include "studio/Studio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/Assets.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The two streams are kept apart because the tests check which one a text goes to: results to out,
// complaints and progress to err.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// The arguments start with the command itself, without a program name.
Outcome Studio(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunStudio(args, ROLLBRIDGE_CONTENT_DIR, out, err);
  return {code, out.str(), err.str()};
}

// Collecting first breaks two bonus walls, going up at once only one.
constexpr const char* TwoWalls = "title: Two walls\n1111\n1So1\n1xx1\n1xx1\n1111\n";

// The figures of design 4 are matched as one block, so a change to the wording, the order or the
// indentation of any line in it fails here.
TEST(StudioPlan, PrintsTheFiguresOfEachDesign) {
  const Outcome r = Studio({"plan", "--builtin"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(
                "built-in design 4 (154 x 34)\n"
                "  winnable: yes, 30 bonus walls paying 78 coins in 21 swipes (proven best)\n"
                "  swipes: Right, Up, Left, Up, Left, Down, Right, Down, Left, Up, Left, Up, Left, Down, Up, "
                "Right, Up, Left, Down, Right, Up\n"
                "  spare material: 0\n"
                "  dead ends: 0 of 666 reachable states (0 that lose bonus walls)\n"
                "  wrong turns on the best route: 0 (0 into a dead end); difficulty 29\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("5 designs certified\n"), std::string::npos);
}

// The plan has one letter for each swipe: L collects the material, U then goes up through both
// walls.
TEST(StudioPlan, GivesToolsJsonAndPlaysThePlansInTheRealGame) {
  TempDir dir("studio-plan-json");
  WriteFile(dir / "two.design", TwoWalls);
  const Outcome r = Studio({"plan", "--json", "--verify", dir / "two.design"});
  // Asserted first, because parsing throws on output that is not JSON.
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["ok"].get<bool>());
  ASSERT_EQ(j["designs"].size(), 1u);
  const nlohmann::json& d = j["designs"][0];
  EXPECT_EQ(d["title"], "Two walls");
  EXPECT_EQ(d["certified"]["plan"], "LU");
  EXPECT_EQ(d["certified"]["coins"], 22);
  EXPECT_EQ(d["certified"]["wrongTurns"], 1);
  // The 22 coins appear twice on purpose: above as what the certificate promises, here as what the
  // real game paid.
  EXPECT_EQ(d["verified"]["ok"], true);
  EXPECT_EQ(d["verified"]["coinsPaid"], 22);
}

// Each bad file is named after a good one in the same command, which shows that one failure sets
// the exit code without costing the other design its report.
TEST(StudioPlan, ExitsWithOneNamingTheDesignThatIsMalformedOrCannotBeWon) {
  TempDir dir("studio-plan-bad");
  WriteFile(dir / "good.design", TwoWalls);
  WriteFile(dir / "walled.design", "title: Walled in\n111\n1S1\n111\n1x1\n");
  WriteFile(dir / "odd.design", "title: Odd\n1S1\n1q1\n1x1\n");
  struct Case {
    std::string file;
    std::string err;
  };
  const Case cases[] = {
      {.file = dir / "walled.design",
       .err = "rollbridge-studio: " + dir / "walled.design" + ": cannot be won\n"},
      {.file = dir / "odd.design", .err = "rollbridge-studio: " + dir / "odd.design" + ":3:2: "},
      {.file = dir / "missing.design", .err = "rollbridge-studio: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Outcome r = Studio({"plan", dir / "good.design", c.file});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    // The good design beside it is still certified and printed.
    EXPECT_NE(r.out.find("\"Two walls\""), std::string::npos);
  }
}

// A name from the command line that is not UTF-8 is shown escaped, in text and in JSON alike.
TEST(StudioPlan, ShowsANameThatIsNotUtf8Escaped) {
  // The bytes FF and FE never occur in valid UTF-8. The dot after each also ends the hex escape,
  // which would otherwise take in a following letter such as d or e.
  TempDir dir("studio-plan-bytes");
  const std::string odd = dir / "odd\xff.design";
  WriteFile(odd, TwoWalls);
  // One run covers both streams: the file that exists is named on out, the missing one on err, and
  // the missing one makes the exit code 1.
  const Outcome text = Studio({"plan", odd, dir / "missing\xfe.design"});
  EXPECT_EQ(text.code, 1);
  EXPECT_EQ(text.out.find('\xff'), std::string::npos);
  EXPECT_EQ(text.err.find('\xfe'), std::string::npos);
  // The parser rejects ill-formed UTF-8, so parsing this output would throw if the raw byte had
  // reached it.
  const Outcome json = Studio({"plan", "--json", odd});
  ASSERT_EQ(json.code, 0) << json.err;
  // Quoted, as messages show a name that needs escaping.
  EXPECT_EQ(nlohmann::json::parse(json.out)["designs"][0]["name"].get<std::string>().front(), '"');
}

// The pack is written by hand so that its index can disagree with its design: it records 99 coins
// where certifying the grid gives 22. Recording coins alone is enough for the difference to be
// reported.
TEST(StudioPlan, ExitsWithOneWhenAPacksRecordedFiguresDiffer) {
  TempDir dir("studio-plan-recorded");
  const fs::path pack = fs::path(dir.path()) / "Pack";
  fs::create_directory(pack);
  WriteFile((pack / "1.design").string(), TwoWalls);
  WriteFile((pack / "pack.json").string(), R"({"designs": {"1.design": {"coins": 99}}})");
  const Outcome r = Studio({"plan", pack.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("RECORDED FIGURES DIFFER: coins is recorded as 99 but certified as 22"),
            std::string::npos)
      << r.out;
}

// Exit code 2 means the command line itself was refused, 1 that a well-formed command failed. In
// order: no command, an unknown one, plan without a design, an unknown option, no seed, a count of
// zero, a count without its value, no output file, and a cell size that is not accepted.
TEST(StudioCommandLine, RefusesWhatItCannotDoWithExitCodeTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"sculpt"},
      {"plan"},
      {"plan", "--fast", "--builtin"},
      {"generate", "--count", "3", "--out", "/tmp/x"},
      {"generate", "--count", "0", "--seed", "1", "--out", "/tmp/x"},
      {"generate", "--count", "--seed", "1"},
      {"picture", "builtin:1"},
      {"picture", "builtin:1", "--out", "x.png", "--cell", "99"},
  };
  for (const auto& args : cases) {
    const Outcome r = Studio(args);
    EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: rollbridge-studio"), std::string::npos);
  }
  // Asking for help is not an error, so it exits with 0.
  EXPECT_EQ(Studio({"--help"}).code, 0);
}

// Both packs get the same title as well as the same seed, because the title is written into the
// designs and would make them differ.
TEST(StudioGenerate, WritesTheSameBytesForTheSameSeedAndKeepsAnExistingPack) {
  TempDir dir("studio-generate");
  const std::string a = dir / "A";
  const std::string b = dir / "B";
  const Outcome first = Studio({"generate", "--count", "3", "--seed", "9", "--out", a, "--title", "Trio"});
  ASSERT_EQ(first.code, 0) << first.err;
  // Progress goes to err, which leaves out to the final result.
  EXPECT_NE(first.err.find("generate: 3 of 3: "), std::string::npos) << "progress as it goes";
  EXPECT_NE(first.out.find("3 designs certified and verified into " + a), std::string::npos);
  ASSERT_EQ(Studio({"generate", "--count", "3", "--seed", "9", "--out", b, "--title", "Trio"}).code, 0);
  for (const char* name : {"001.design", "002.design", "003.design", "pack.json"})
    EXPECT_EQ(ReadFile(a + "/" + name), ReadFile(b + "/" + name)) << name;
  // The number is appended to the pack's title, and the author line holds the seed, so a pack can
  // be generated again from its own files.
  EXPECT_NE(ReadFile(a + "/001.design").find("title: Trio 1\nauthor: rollbridge-studio generate --seed 9\n"),
            std::string::npos);

  // What it recorded is what plan certifies.
  const Outcome plan = Studio({"plan", a});
  EXPECT_EQ(plan.code, 0) << plan.err;
  EXPECT_NE(plan.out.find("recorded figures: as certified"), std::string::npos);

  // The second run uses another seed, so overwriting the first design would show in its bytes. The
  // arguments are valid, hence exit code 1 and not 2.
  const std::string before = ReadFile(a + "/001.design");
  const Outcome again = Studio({"generate", "--count", "1", "--seed", "10", "--out", a});
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("already holds a pack"), std::string::npos) << again.err;
  EXPECT_EQ(ReadFile(a + "/001.design"), before);
}

// With cells of 4 pixels the width is 84 + 8 + 16 = 108 and the height 384, that of the taller
// design. Colours are then sampled at single pixels inside chosen cells.
TEST(StudioPicture, DrawsDesignsSideBySideInTheirMoodColours) {
  TempDir dir("studio-picture");
  WriteFile(dir / "two.design", TwoWalls);
  const std::string png = dir / "two.png";
  const Outcome r = Studio({"picture", "builtin:1", dir / "two.design", "--cell", "4", "--out", png});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string bytes = ReadFile(png);
  const engine::Sprite sprite = engine::DecodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), png);
  // Design 1 is 21 columns by 96 rows, the second 4 by 5; 8 pixels between them.
  EXPECT_EQ(sprite.width, 21 * 4 + 8 + 4 * 4);
  EXPECT_EQ(sprite.height, 96 * 4);
  // Pixels are stored row by row from the top, four bytes each, of which the first three are
  // compared. Pixel (1, 1) of this picture starts at byte (1 * 108 + 1) * 4 = 436.
  const auto pixel = [&](int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(sprite.width) + static_cast<std::size_t>(x)) *
        4;
    return std::vector<int>{sprite.pixels()[i], sprite.pixels()[i + 1], sprite.pixels()[i + 2]};
  };
  // The start of design 1, row 1 and column 2: from the bottom, and from the right (column 0).
  EXPECT_EQ(pixel((21 - 1 - 2) * 4 + 2, (96 - 1 - 1) * 4 + 2), (std::vector<int>{255, 255, 255}));
  // A wall of its start section in level 1's wall colour (0.2, 0.3, 0.6).
  EXPECT_EQ(pixel((21 - 1 - 0) * 4 + 1, (96 - 1 - 0) * 4 + 1), (std::vector<int>{51, 77, 153}));
  // An empty cell in level 1's sky colour (0.35, 0.65, 0.95).
  EXPECT_EQ(pixel(1, 1), (std::vector<int>{89, 166, 242}));

  // Built-in designs are counted from 1, so 6 is the first one past the end. The argument is well
  // formed, which is why this is exit code 1.
  const Outcome bad = Studio({"picture", "builtin:6", "--out", png});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("there are only 5 designs"), std::string::npos) << bad.err;
}

}  // namespace
