/*
 * Tests where the data folder lies and how it is locked against a second game. The folder tests
 * set HOME and XDG_DATA_HOME through EnvVar, which puts the old values back when a scope ends, and
 * compare the path that DefaultDataFolder builds from them. The lock tests plant something under
 * the lock file's name, construct a DataFolderLock on it and check whether it is held or refused,
 * and that files reached through that name are unchanged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "engine/core/Errors.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/DataFolderLock.h"

namespace {

// Sets or clears an environment variable for the scope, then puts it back.
class EnvVar {
 public:
  // The old value is copied before the change, because setenv may invalidate the pointer that
  // getenv returned. A null value clears the variable, while an empty text sets it to nothing,
  // which is a different state.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A copy would restore the variable a second time, perhaps after someone else had set it anew.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;
  ~EnvVar() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the string literals used here
  // do.
  const char* name_;
  // Empty when the variable was not set, so that it is cleared again and not left as an empty
  // text.
  std::optional<std::string> old_;
};

// HOME is set in each case, so the first one shows that an absolute XDG_DATA_HOME goes ahead of
// it. An empty or relative value counts as not set.
TEST(DataFolder, FollowsXdgDataHomeWhenAbsoluteElseHome) {
  struct Case {
    const char* xdg;  // nullptr: not set
    const char* expected;
  };
  const Case cases[] = {
      {.xdg = "/srv/data", .expected = "/srv/data/rollbridge"},
      {.xdg = nullptr, .expected = "/home/ann/.local/share/rollbridge"},
      {.xdg = "", .expected = "/home/ann/.local/share/rollbridge"},
      {.xdg = "relative/data", .expected = "/home/ann/.local/share/rollbridge"},
  };
  for (const auto& c : cases) {
    EnvVar home("HOME", "/home/ann");
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(engine::DefaultDataFolder("rollbridge"), std::filesystem::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)");
  }
}

// The game names its folder; anything but one plain name would put the saves elsewhere.
TEST(DataFolder, IsTheOneFolderTheGameNames) {
  EnvVar home("HOME", "/home/ann");
  EnvVar xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(engine::DefaultDataFolder("other game"),
            std::filesystem::path("/home/ann/.local/share/other game"));
  // Joined to a path, ".." would climb out of the data home, an empty name or "." would add no
  // folder, "a/b" would add two, and "/abs" would replace the whole path, since joining an
  // absolute path discards the left side.
  for (const char* bad : {"", ".", "..", "a/b", "/abs"}) {
    try {
      engine::DefaultDataFolder(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const engine::Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "the data folder's name must be one plain folder name, not " + engine::QuoteValue(bad));
    }
  }
}

// The home depends on the user who runs the test, so only the shape of the path is checked:
// absolute, and ending in share/rollbridge.
TEST(DataFolder, WithoutHomeTheUserDatabaseNamesTheHome) {
  EnvVar home("HOME", nullptr);
  EnvVar xdg("XDG_DATA_HOME", nullptr);
  const std::filesystem::path folder = engine::DefaultDataFolder("rollbridge");
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_EQ(folder.filename(), "rollbridge");
  EXPECT_EQ(folder.parent_path().filename(), "share");
}

// The lock is taken only on a regular file of its own. Anything else under its name (a link, a
// folder, a pipe, a second name of another file) is refused and said, the game keeps out of the
// folder as a second game does, and nothing is written through the name into another file.
TEST(DataFolderLock, IsTakenOnlyOnARegularFileOfItsOwn) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> make;  // what stands at rollbridge.lock
    const char* refusedAs;                             // nullptr: the lock is held
  };
  const auto important = [](const fs::path& folder) {
    storage_test::WriteText(folder / "important.txt", "IMPORTANT DATA");
    return folder / "important.txt";
  };
  const Case cases[] = {
      {.what = "nothing yet", .make = [](const fs::path&) {}, .refusedAs = nullptr},
      {.what = "a lock file left behind",
       .make = [](const fs::path& f) { storage_test::WriteText(f / "rollbridge.lock", "1\n"); },
       .refusedAs = nullptr},
      {.what = "a link to another file",
       .make = [&](const fs::path& f) { fs::create_symlink(important(f), f / "rollbridge.lock"); },
       .refusedAs = "a symbolic link"},
      {.what = "a link to nothing",
       .make = [](const fs::path& f) { fs::create_symlink(f / "made.txt", f / "rollbridge.lock"); },
       .refusedAs = "a symbolic link"},
      {.what = "a folder",
       .make = [](const fs::path& f) { fs::create_directory(f / "rollbridge.lock"); },
       .refusedAs = "a folder"},
      {.what = "a named pipe",
       .make = [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "rollbridge.lock").c_str(), 0644), 0); },
       .refusedAs = "not a regular file"},
      {.what = "a second name of another file",
       .make = [&](const fs::path& f) { fs::create_hard_link(important(f), f / "rollbridge.lock"); },
       .refusedAs = "a second name of another file (a hard link)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    storage_test::TempFolder folder;
    c.make(folder.path());
    // Declared after the folder, so the lock is let go before the temporary folder is destroyed.
    const engine::DataFolderLock lock(folder.path(), "rollbridge.lock");
    if (c.refusedAs == nullptr) {
      EXPECT_TRUE(lock.held()) << lock.problem();
      EXPECT_FALSE(lock.keepsOut());
      // The holder's process id replaces what stood there: in the second case the old "1" must be
      // gone, not merely added to.
      EXPECT_EQ(storage_test::ReadText(folder.path() / "rollbridge.lock"), std::to_string(::getpid()) + "\n");
      continue;
    }
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(lock.refused());
    EXPECT_TRUE(lock.keepsOut());
    EXPECT_EQ(lock.problem(), "the lock file " + (folder.path() / "rollbridge.lock").string() + " is " +
                                  c.refusedAs + ", so the data folder cannot be locked");
    if (fs::exists(folder.path() / "important.txt")) {
      EXPECT_EQ(storage_test::ReadText(folder.path() / "important.txt"), "IMPORTANT DATA");
    }
    // Opening a dangling link with leave to create would make the file it names, so made.txt would
    // betray a lock that followed the link.
    EXPECT_FALSE(fs::exists(folder.path() / "made.txt"));
  }
}

}  // namespace
