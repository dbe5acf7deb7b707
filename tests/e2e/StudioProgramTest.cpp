// The level studio as a designer runs it: the program beside the game, its content found beside
// it, the shipped packs certified and verified, and its exit codes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProcess;
using testing_support::TempDir;

// Built beside the game.
const std::string Studio = (fs::path(ROLLBRIDGE_EXE).parent_path() / "rollbridge-studio").string();

TEST(StudioProgram, CertifiesAndVerifiesTheShippedPacksByName) {
  for (const char* pack : {"Endless", "Tutorial"}) {
    SCOPED_TRACE(pack);
    // Only the pack's name is passed, with no content folder, so this also fails if the studio
    // cannot find its content by itself.
    const auto r = RunProcess({Studio, "plan", "--verify", pack});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("designs certified and verified\n"), std::string::npos) << r.out;
    // The success line may stand anywhere in the output, so finding it does not rule out a failure
    // mark elsewhere; these two searches do.
    EXPECT_EQ(r.out.find("NOT VERIFIED"), std::string::npos);
    EXPECT_EQ(r.out.find("DIFFER"), std::string::npos);
  }
}

TEST(StudioProgram, GeneratesAPackThatTheGameCanPlay) {
  TempDir dir("studio-program");
  const std::string pack = dir / "Mine";
  const auto made = RunProcess({Studio, "generate", "--count", "2", "--seed", "3", "--out", pack});
  // Fatal, because the picture step below reads the pack written here.
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // Progress goes to standard error; the 2 is the value given to --count.
  EXPECT_NE(made.err.find("generate: 1 of 2: "), std::string::npos);
  // Here the pack is given by its path, with :2 appended, rather than by a shipped name.
  const auto picture = RunProcess({Studio, "picture", pack + ":2", "--out", dir / "mine.png"});
  EXPECT_EQ(picture.exitCode, 0) << picture.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "mine.png"));
}

// Success is 0, a command line that is not understood 2, and a well-formed request that fails 1.
TEST(StudioProgram, ExitCodesSayWhatWentWrong) {
  EXPECT_EQ(RunProcess({Studio, "--help"}).exitCode, 0);
  const auto usage = RunProcess({Studio, "plan", "--fast"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("plan: unknown option --fast"), std::string::npos);
  const auto missing = RunProcess({Studio, "plan", "NoSuchPack"});
  EXPECT_EQ(missing.exitCode, 1);
  // Only the pack's name is looked for, so the message can be reworded as long as it still names
  // the pack.
  EXPECT_NE(missing.err.find("NoSuchPack"), std::string::npos);
}

}  // namespace
