// The sounds and sprites are not committed: programs in tools/ make them at build time. They must
// make the same bytes on every run and every machine, or two builds of one commit would look and
// sound different.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Process.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;
namespace fs = std::filesystem;

struct Generator {
  const char* name;
  const char* program;
  const char* extension;
};

class GeneratedContentTest : public ::testing::TestWithParam<Generator> {};

TEST_P(GeneratedContentTest, TwoRunsWriteTheSameBytesAsTheBuildHolds) {
  const Generator& g = GetParam();
  TempDir first("generated-a"), second("generated-b");
  for (const TempDir* dir : {&first, &second}) {
    const auto r = RunProcess({g.program, dir->path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(first.path())) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), first.path());
    SCOPED_TRACE(rel.string());
    EXPECT_EQ(rel.extension(), g.extension);
    const std::string bytes = ReadFile(entry.path().string());
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == ReadFile(second / rel.string())) << "differs between two runs";
    EXPECT_TRUE(bytes == ReadFile((fs::path(ROLLBRIDGE_CONTENT_DIR) / rel).string()))
        << "differs from the build's";
    ++files;
  }
  EXPECT_GT(files, 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, GeneratedContentTest,
                         ::testing::Values(Generator{"Sounds", ROLLBRIDGE_SOUNDS_TOOL, ".wav"},
                                           Generator{"Sprites", ROLLBRIDGE_SPRITES_TOOL, ".png"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
