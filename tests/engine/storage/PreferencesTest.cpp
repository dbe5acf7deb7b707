/*
 * Holds the memory and file preference stores to the same behaviour. Each parameterised test makes
 * its store through StoreKind with the fixture's folder and log, writes to it, then compares the
 * reads, the JSON snapshot, the problem list and the log text. Where the two kinds differ, in what
 * a second store made on the same folder sees, the test picks its expectation by the kind's name.
 * A last test registers stores as engine modules and finds them through their interfaces.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <sstream>

#include "TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/storage/FilePreferences.h"
#include "engine/storage/MemoryAnalytics.h"
#include "engine/storage/MemoryPreferences.h"

namespace {

using storage_test::TempFolder;

// Quotes, backslashes, a newline, a NUL byte and non-ASCII text all survive the file.
const std::string Odd = [] {
  std::string s = "quote \" slash \\ line\n nul ";
  // Appended as a single char: inside the literal above, the NUL would end the C string and the
  // text after it would be lost.
  s += '\0';
  return s + " é ✓";
}();

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<engine::Preferences>(const std::filesystem::path&, std::ostream*)> make;
};

const StoreKind Kinds[] = {
    {"Memory", [](const std::filesystem::path&,
                  std::ostream* log) { return std::make_unique<engine::MemoryPreferences>(log); }},
    {"File",
     [](const std::filesystem::path& folder, std::ostream* log) {
       return std::make_unique<engine::FilePreferences>(folder, engine::WallClock{}, log);
     }},
};

// GoogleTest builds a new fixture for each test and kind, so no run finds keys or log lines left
// by another.
class EveryStore : public ::testing::TestWithParam<StoreKind> {
 protected:
  TempFolder folder;
  std::ostringstream log;
};

TEST_P(EveryStore, RoundTripsDefaultsKindsAndSnapshot) {
  auto prefs = GetParam().make(folder.path(), &log);
  EXPECT_EQ(prefs->GetInt("coin", 7), 7);
  EXPECT_EQ(prefs->GetString("player_name"), "");
  EXPECT_EQ(prefs->GetString("player_name", "Player"), "Player");
  EXPECT_FALSE(prefs->HasKey("coin"));
  EXPECT_EQ(prefs->Snapshot(), nlohmann::json::object());

  prefs->SetInt("coin", 142);
  prefs->SetInt("low", INT_MIN);
  prefs->SetInt("high", INT_MAX);
  prefs->SetString("player_name", "Ann");
  prefs->SetString("empty", "");
  prefs->SetString("odd", Odd);
  prefs->SetInt("gone", 1);
  prefs->DeleteKey("gone");
  prefs->DeleteKey("never there");
  prefs->SetInt("changes kind", 5);
  // Setting a key again with the other type replaces the value: afterwards GetInt gives its
  // default -1, not 5.
  prefs->SetString("changes kind", "five");

  struct Read {
    const char* key;
    bool has;
    int asInt;           // read with the default -1
    std::string asText;  // read with the default "d"
  };
  const Read reads[] = {
      {"coin", true, 142, "d"},         {"low", true, INT_MIN, "d"},     {"high", true, INT_MAX, "d"},
      {"player_name", true, -1, "Ann"}, {"empty", true, -1, ""},         {"odd", true, -1, Odd},
      {"gone", false, -1, "d"},         {"never there", false, -1, "d"}, {"changes kind", true, -1, "five"},
  };
  for (const auto& r : reads) {
    EXPECT_EQ(prefs->HasKey(r.key), r.has) << r.key;
    // A value of the other type reads as the default: "coin" as text gives "d", while "empty"
    // gives "" because it is present.
    EXPECT_EQ(prefs->GetInt(r.key, -1), r.asInt) << r.key;
    EXPECT_EQ(prefs->GetString(r.key, "d"), r.asText) << r.key;
  }
  EXPECT_EQ(prefs->Snapshot(), (nlohmann::json{{"coin", 142},
                                               {"low", INT_MIN},
                                               {"high", INT_MAX},
                                               {"player_name", "Ann"},
                                               {"empty", ""},
                                               {"odd", Odd},
                                               {"changes kind", "five"}}));
  EXPECT_TRUE(prefs->problems().empty());
  EXPECT_EQ(log.str(), "");
}

// The first store is still alive when the last check makes a second one on its folder, so the file
// must already hold the repaired data without waiting for a destructor.
TEST_P(EveryStore, InvalidUtf8IsStoredAsReplacementCharactersAndReported) {
  auto prefs = GetParam().make(folder.path(), &log);
  // The literal is split because B is a hex digit and would otherwise be read as part of the \xff
  // escape.
  prefs->SetString("name",
                   "A\xff"
                   "B");
  prefs->SetInt("k\xc3", 1);
  EXPECT_EQ(prefs->GetString("name"),
            "A\xEF\xBF\xBD"
            "B");
  EXPECT_EQ(prefs->GetInt("k\xEF\xBF\xBD", 0), 1);
  ASSERT_EQ(prefs->problems().size(), 2u);
  EXPECT_NE(prefs->problems()[0].find("preferences: the text for \"name\" is not valid UTF-8"),
            std::string::npos);
  EXPECT_NE(prefs->problems()[1].find("preferences: the key"), std::string::npos);
  EXPECT_EQ(log.str(), prefs->problems()[0] + "\n" + prefs->problems()[1] + "\n");
  // What this run reads is what the next launch reads.
  EXPECT_EQ(GetParam().make(folder.path(), &log)->Snapshot(),
            std::string(GetParam().name) == "File" ? prefs->Snapshot() : nlohmann::json::object());
}

INSTANTIATE_TEST_SUITE_P(Stores, EveryStore, ::testing::ValuesIn(Kinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Preferences, TheGameFindsTheStoresAsEngineModules) {
  engine::Engine engine;
  engine.EmplaceModule<engine::MemoryPreferences>().SetInt("coin", 3);
  engine.EmplaceModule<engine::MemoryAnalytics>([] { return 0.0; }, "s");
  EXPECT_EQ(engine.GetModule<engine::Preferences>().GetInt("coin", 0), 3);
  engine.GetModule<engine::Analytics>().LevelStarted("1");
  EXPECT_EQ(engine.GetModule<engine::Analytics>().events().size(), 1u);
}

}  // namespace
