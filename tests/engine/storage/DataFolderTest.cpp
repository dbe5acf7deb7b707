/*
 * Checks how DefaultDataFolder() picks the user's data folder from XDG_DATA_HOME, HOME or the user
 * database, and which folder names it refuses. EnvVar guards set both variables for one scope and
 * put them back at its end, so no case affects the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Errors.h"
#include "engine/storage/DataFolder.h"

namespace {

// Sets or clears an environment variable for the scope, then puts it back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied at once, because the setenv() or unsetenv() below may invalidate the pointer that
    // getenv() returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A copy would put the old value back a second time, perhaps over a newer one.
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
  // Just the pointer is kept, so the name must outlive the guard; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, FollowsXdgDataHomeWhenAbsoluteElseHome) {
  struct Case {
    const char* xdg;  // nullptr: not set
    const char* expected;
  };
  // An empty or relative value counts as not set.
  const Case cases[] = {
      {"/srv/data", "/srv/data/rollbridge"},
      {nullptr, "/home/ann/.local/share/rollbridge"},
      {"", "/home/ann/.local/share/rollbridge"},
      {"relative/data", "/home/ann/.local/share/rollbridge"},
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
  for (const char* bad : {"", ".", "..", "a/b", "/abs"}) {
    try {
      engine::DefaultDataFolder(bad);
      // Reached when a bad name is accepted without a throw.
      ADD_FAILURE() << "accepted " << bad;
    } catch (const engine::Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "the data folder's name must be one plain folder name, not " + engine::QuoteValue(bad));
    }
  }
}

TEST(DataFolder, WithoutHomeTheUserDatabaseNamesTheHome) {
  // The home folder depends on the account that runs the test, so just the path's form and its
  // last two parts are checked.
  EnvVar home("HOME", nullptr);
  EnvVar xdg("XDG_DATA_HOME", nullptr);
  const std::filesystem::path folder = engine::DefaultDataFolder("rollbridge");
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_EQ(folder.filename(), "rollbridge");
  EXPECT_EQ(folder.parent_path().filename(), "share");
}

}  // namespace
