// The file watcher: which writes below its folder it tells of, through the real inotify.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/resources/FileWatcher.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;

// The file is closed when the statement ends, so each call is one complete write and its events
// are already queued when the call returns.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// What the watcher tells for each way a file comes to be written.
struct WriteCase {
  const char* name;
  // Does the writing. Both folders lie in the same temporary folder, so a file can be renamed from
  // one into the other.
  std::function<void(const fs::path& root, const fs::path& outside)> write;
  // Empty where the watcher must stay silent.
  std::vector<std::string> changed;  // below the root
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds nothing; it only ties the tests to the case type. Each run makes its own folders in the
// test body.
class FileWatcherWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(FileWatcherWrites, AFileWrittenBelowTheFolderIsToldOnce) {
  testing_support::TempDir dir("watcher");
  const fs::path root = fs::path(dir.path()) / "content";
  const fs::path outside = fs::path(dir.path()) / "elsewhere";
  // Written before the watch begins, so it must not be told of by itself; OnlyRead relies on that.
  Write(root / "Scenes/Main.json", "{}");
  Write(outside / "x", "");
  std::string problem;
  const auto watcher = engine::WatchFolder(root, problem);
  ASSERT_EQ(problem, "");
  GetParam().write(root, outside);
  // No wait is needed, because inotify queues an event as part of the file operation that causes
  // it.
  const engine::FileWatcher::Changes changes = watcher->TakeChanges();
  std::vector<std::string> changed;
  // Works on the text of the paths alone, so the watcher has to give paths that begin with `root`
  // as it was passed in.
  for (const fs::path& p : changes.files)
    changed.push_back(p.lexically_relative(root).string());
  EXPECT_EQ(changed, GetParam().changed);
  EXPECT_FALSE(changes.overflowed);
  // Taking the changes also clears them, so the same write is not told of a second time.
  EXPECT_TRUE(watcher->TakeChanges().files.empty());
}

// InPlaceTwice writes one file two times and expects one entry. The last two cases expect none:
// reading is not a change, and neither is a write beside the folder.
INSTANTIATE_TEST_SUITE_P(
    Writes, FileWatcherWrites,
    ::testing::Values(WriteCase{.name = "InPlaceTwice",
                                .write =
                                    [](const fs::path& root, const fs::path&) {
                                      Write(root / "Scenes/Main.json", "{\"a\": 1}");
                                      Write(root / "Scenes/Main.json", "{\"a\": 2}");
                                    },
                                .changed = {"Scenes/Main.json"}},
                      WriteCase{.name = "RenamedOverTheOld",
                                .write =
                                    [](const fs::path& root, const fs::path& outside) {
                                      Write(outside / "Main.json.new", "{\"a\": 1}");
                                      // The new text arrives by a move, and nothing is ever
                                      // written to the file under its final name. A watcher that
                                      // listened only for finished writes would miss it.
                                      fs::rename(outside / "Main.json.new", root / "Scenes/Main.json");
                                    },
                                .changed = {"Scenes/Main.json"}},
                      WriteCase{.name = "InAFolderMadeSince",
                                .write =
                                    [](const fs::path& root, const fs::path&) {
                                      // Neither folder existed when the watch began. An inotify
                                      // watch covers one directory and not those below it, so new
                                      // folders have to be picked up, along with a file that may
                                      // be in them already.
                                      fs::create_directories(root / "Prefabs/New");
                                      Write(root / "Prefabs/New/Part.json", "{}");
                                    },
                                .changed = {"Prefabs/New/Part.json"}},
                      WriteCase{.name = "OnlyRead",
                                .write =
                                    [](const fs::path& root, const fs::path&) {
                                      std::ifstream in(root / "Scenes/Main.json");
                                      std::string text;
                                      in >> text;
                                    },
                                .changed = {}},
                      WriteCase{.name = "Outside",
                                .write = [](const fs::path&,
                                            const fs::path& outside) { Write(outside / "x", "written"); },
                                .changed = {}}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The whole folder removed and copied back (or moved away and back) is followed again: what the
// copy holds counts as written, and later edits are told of as before.
TEST(FileWatcher, AFolderRemovedAndMadeAgainIsFollowedAgain) {
  struct Case {
    const char* what;
    // Gets the followed folder and a copy of it made beforehand; the second case has no use for
    // the copy.
    std::function<void(const fs::path& root, const fs::path& copy)> remake;
  };
  const Case cases[] = {
      {.what = "removed and copied back",
       .remake =
           [](const fs::path& root, const fs::path& copy) {
             // An inotify watch belongs to the directory itself and not to its path, so the old
             // watches end here and the copy needs new ones.
             fs::remove_all(root);
             fs::copy(copy, root, fs::copy_options::recursive);
           }},
      {.what = "moved away and back",
       .remake =
           [](const fs::path& root, const fs::path&) {
             // The folder that returns is the same directory, but for a moment its path led
             // nowhere.
             fs::rename(root, root.string() + ".away");
             fs::rename(root.string() + ".away", root);
           }},
  };
  // Each case gets a fresh folder and a fresh watcher, so the first cannot affect the second.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir("watcher-root");
    const fs::path root = fs::path(dir.path()) / "content";
    const fs::path copy = fs::path(dir.path()) / "copy";
    Write(root / "Scenes/Main.json", "{}");
    fs::copy(root, copy, fs::copy_options::recursive);
    std::string problem;
    const auto watcher = engine::WatchFolder(root, problem);
    ASSERT_EQ(problem, "");
    // The changes taken right after this are thrown away, so that the list checked below holds
    // only the two later edits and not what the remaking caused.
    c.remake(root, copy);
    (void)watcher->TakeChanges();
    Write(root / "Scenes/Main.json", "{\"a\": 1}");
    // This folder is not in the copy, so following new folders must work again too.
    Write(root / "Prefabs/Part.json", "{}");
    const engine::FileWatcher::Changes changes = watcher->TakeChanges();
    std::vector<std::string> changed;
    for (const fs::path& p : changes.files)
      changed.push_back(p.lexically_relative(root).string());
    // The order is that of the paths, not of the writes: Prefabs comes first although Scenes was
    // written before it.
    EXPECT_EQ(changed, (std::vector<std::string>{"Prefabs/Part.json", "Scenes/Main.json"}));
    EXPECT_EQ(changes.stopped, "");
  }
}

}  // namespace
