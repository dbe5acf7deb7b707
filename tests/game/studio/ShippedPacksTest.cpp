// Every pack the game ships, planned again and played in the real game: each design is won as
// its certificate says, the Endless pack's recorded figures hold, and its generator, run again
// with the seed its designs name, writes the same bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "studio/Certificate.h"
#include "studio/Generator.h"
#include "studio/Pack.h"
#include "studio/RealRunVerifier.h"
#include "studio/StudioDesigns.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

// The packs are read from the source tree, while the verifier plays them against
// ROLLBRIDGE_CONTENT_DIR.
const fs::path Packs = fs::path(ROLLBRIDGE_SOURCE_DIR) / "content" / "Levels";

// Each grid is certified afresh and that fresh plan is played, so a design that a pack records no
// figures for still has to be won and to pay what its plan promises.
TEST(ShippedPacks, EveryDesignIsWonInTheRealGameAsCertifiedAndAsRecorded) {
  RealRunVerifier verifier(ROLLBRIDGE_CONTENT_DIR);
  int designs = 0;
  for (const auto& entry : fs::directory_iterator(Packs)) {
    const Pack pack = ReadPack(entry.path());
    for (std::size_t i = 0; i < pack.designs.size(); ++i) {
      const PackDesign& d = pack.designs[i];
      const std::string name = pack.name + "/" + d.fileName;
      SCOPED_TRACE(name);
      const Certificate c = Certifier::Certify(d.design.grid);
      // An assertion, because everything below needs a winning plan to compare and to play.
      ASSERT_TRUE(c.winnable());
      EXPECT_TRUE(c.plan.proven);
      // The recorded figures are null when there is nothing to compare with; only this check is
      // skipped then.
      if (!d.certified.is_null()) {
        EXPECT_EQ(d.certified, c.Certified());
      }
      // The mood follows the design's index within its pack, so it starts again from 0 with each
      // pack.
      const Verification v = verifier.Verify(name, d.design.grid, PackMood(i), c.plan);
      EXPECT_TRUE(v.ok) << v.failure;
      EXPECT_EQ(v.coinsPaid, c.plan.coins);
      ++designs;
    }
  }
  // The checks above run once per design, so an empty directory would pass them all; this floor
  // makes the test fail then.
  EXPECT_GE(designs, 100);
}

// The shipped pack supplies its own inputs: the number of designs, the title, and the seed from
// the first design's author line. Design files and index are then compared byte for byte.
TEST(ShippedPacks, TheEndlessPackIsWhatItsSeedGeneratesAndRisesInDifficulty) {
  const Pack shipped = ReadPack(Packs / "Endless");
  ASSERT_GE(shipped.designs.size(), 100u);
  const std::string author = shipped.designs.front().design.author;
  const std::string prefix = "rollbridge-studio generate --seed ";
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix. What follows it is the number: "generate --seed 9" would give 9.
  ASSERT_EQ(author.rfind(prefix, 0), 0u) << author;
  const auto seed = static_cast<std::uint64_t>(std::stoull(author.substr(prefix.size())));

  const std::vector<GeneratedDesign> designs =
      Generator::GeneratePack(static_cast<int>(shipped.designs.size()), seed);
  const std::vector<PackDesign> again = Generator::AsPack(designs, shipped.title, seed);
  TempDir dir("studio-endless-again");
  nlohmann::json certified = nlohmann::json::object();
  int last = 0;
  for (std::size_t i = 0; i < again.size(); ++i) {
    SCOPED_TRACE(again[i].fileName);
    // The names must agree before the contents are compared, since the name also picks the shipped
    // file to read.
    ASSERT_EQ(again[i].fileName, shipped.designs[i].fileName);
    // Compared whole, reported short: a changed generator differs in every row.
    EXPECT_TRUE(WriteDesign(again[i].design) == ReadFile((Packs / "Endless" / again[i].fileName).string()))
        << "the generator no longer writes the shipped " << again[i].fileName;
    certified[again[i].fileName] = again[i].certified;
    const int difficulty = again[i].certified["difficulty"].get<int>();
    // Neighbours may be equally difficult, but no design may be easier than the one before it.
    EXPECT_GE(difficulty, last);
    last = difficulty;
  }
  // The index is written to a temporary directory, so the shipped one is only read.
  WritePackIndex(dir.path(), shipped.title, certified);
  EXPECT_EQ(ReadFile(dir / PackIndexFileName), ReadFile((Packs / "Endless" / PackIndexFileName).string()));
}

}  // namespace
