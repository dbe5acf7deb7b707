// Live editing: files written on disk while a scene runs, taken in by the watch one frame at a
// time, through the real file watcher.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/resources/Content.h"
#include "engine/resources/ContentWatch.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/FileWatcher.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;

// A component whose work follows from its fields: it counts the edits it is told of.
struct Dial : engine::Component {
  // A level the JSON leaves out stays at this default on a newly made dial. The probe's template
  // sets 0 and the tests wait for 9, so neither value can be mistaken for the default.
  float level = 1;
  int turns = 0;
  int edits = 0;
  // The count tells a component that was left alone from one that was updated to the same values,
  // which comparing `level` and `turns` could not show.
  void OnEdited() override { ++edits; }
  // Each field is read with its current value as the fallback, so a key missing from the JSON
  // leaves the running value as it is. With `turns` at 1 and an entry that holds only a level,
  // `turns` stays 1.
  void ReadFields(engine::FieldReader& r) override {
    level = r.GetFloat("level", level);
    // Both ends are allowed: the probe starts at 0, while 11 is refused. The text given here comes
    // back in the error that the case AValueRefused expects, so the two must be changed together.
    if (level < 0 || level > 10) r.Fail("level", "expected a level from 0 to 10");
    turns = r.GetInt("turns", turns);
  }
};

// Opening the stream empties an existing file, and the temporary stream is destroyed at the end of
// the statement. The text is therefore flushed and the file closed before the next step of a test
// runs.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// The level is written by `std::to_string`, so 5 becomes 5.000000, which is a valid JSON number
// and reads back as exactly 5.
std::string Template(const char* name, float level) {
  return R"({"kind": "template", "root": {"name": ")" + std::string(name) +
         R"(", "components": [{"type": "Dial", "level": )" + std::to_string(level) + "}]}}";
}

// The bench as it starts: a panel with two dials of its own, a knob and a probe from templates.
const std::string Panel = R"({"name": "Panel", "components": [{"type": "Dial", "level": 2},
                                                             {"type": "Dial", "level": 3, "turns": 1}]})";
// `panel` is the JSON text of a whole object and is spliced in as the first entry of the list,
// which is why the expected errors begin their place with /objects/0. Box and Probe are the same
// in each bench, so two benches differ only in the panel.
std::string Bench(const std::string& panel = Panel) {
  return R"({"kind": "scene", "objects": [)" + panel +
         R"(, {"name": "Box", "template": "Prefabs/Knob", "position": [1, 0, 0]},
              {"name": "Probe", "template": "Prefabs/Probe"}]})";
}

// One edit on disk and the state expected once it has been handled. A case that expects an error
// also expects the levels, turns and edit counts the bench started with.
struct WatchCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> writes;  // content-relative file, its new text
  // Levels of the panel's first and second dial after the edit; the untouched bench has 2 and 3.
  float level0, level1;
  int turns1;
  float knob;  // the running knob's level, and that of a knob placed afterwards
  // How often `OnEdited` ran on the panel's two dials and on the dial of Box. Zero means the
  // component was not told of any edit.
  int edits0, edits1, knobEdits;
  std::string error;  // what is reported, the file and the place first; empty: nothing
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const WatchCase& c, std::ostream* os) {
  *os << c.name;
}

// The order of the members matters. `root` is built from `dir`, so it must come after it, and
// `watch` comes after `h`, so it is destroyed before the engine it was given.
class ContentWatchTest : public ::testing::TestWithParam<WatchCase> {
 protected:
  testing_support::TempDir dir{"watch"};
  fs::path root = fs::path(dir.path()) / "content";
  testing_support::Harness h;
  std::unique_ptr<engine::Content> owned;
  // Set from the reference that `EmplaceModule` returns, so this pointer does not own the content.
  engine::Content* content = nullptr;
  std::unique_ptr<engine::ContentWatch> watch;
  std::ostringstream notices;

  // The files are written before the watcher starts, so the folder exists when it is to be
  // followed and the first versions do not count as edits. The scene is loaded last, when the
  // type, the files and the content module it needs are all in place.
  void SetUp() override {
    // The name must match the "type" in the JSON entries, and the type must be registered before
    // the scene that uses it is loaded.
    engine::ComponentRegistry::Get().Register<Dial>("Dial");
    Write(root / "Scenes/Bench.json", Bench());
    Write(root / "Prefabs/Knob.json", Template("Knob", 5));
    Write(root / "Prefabs/Probe.json", Template("Probe", 0));
    Write(root / "Prefabs/Unused.json", Template("Unused", 0));
    content = &h.engine().EmplaceModule<engine::Content>(root);
    std::string problem;
    watch = std::make_unique<engine::ContentWatch>(h.engine(), *content, engine::WatchFolder(root, problem));
    ASSERT_EQ(problem, "");
    // Sends the notices to a string, so that a test can compare them word for word.
    watch->SetOutput(&notices);
    h.scene().Load(content->LoadScene("Scenes/Bench"));
  }

  // `i` follows the order of the panel's component list, and `at` throws if there are fewer dials.
  // The dial is looked up again at each call, so no reference is kept from one frame to the next.
  Dial& DialOf(const char* object, std::size_t i = 0) {
    return *h.scene().FindByName(object)->GetComponents<Dial>().at(i);
  }

  // Polls once a frame, as the app does, until the probe shows `level` (a bounded number of frames).
  bool RunUntilProbeAt(float level) {
    // The bound turns an edit that is never taken in into a failed test instead of an endless
    // loop.
    for (int frame = 0; frame < 30; ++frame) {
      watch->Poll();
      h.Frames(1);
      // Comparing floats exactly is sound here, because the whole numbers used as levels survive
      // the trip through text unchanged.
      if (DialOf("Probe").level == level) return true;
    }
    return false;
  }

  std::string Errors() { return h.ErrorsText(); }
};

// All cases share this body: write the files, wait for the probe, then compare the panel, the knob
// and the errors. Waiting for the probe also gives the cases that expect no change a definite
// moment at which to look.
TEST_P(ContentWatchTest, AnEditOnDiskReachesTheComponentsThatCameFromItOrNothingAtAll) {
  const WatchCase& c = GetParam();
  for (const auto& [file, text] : c.writes)
    Write(root / file, text);
  // Written last: once the probe has taken it in, every write before it has been seen.
  Write(root / "Prefabs/Probe.json", Template("Probe", 9));
  ASSERT_TRUE(RunUntilProbeAt(9)) << "the probe's edit was never taken in";

  EXPECT_EQ(DialOf("Panel", 0).level, c.level0);
  EXPECT_EQ(DialOf("Panel", 1).level, c.level1);
  EXPECT_EQ(DialOf("Panel", 1).turns, c.turns1);
  EXPECT_EQ(DialOf("Box").level, c.knob);
  EXPECT_EQ(DialOf("Panel", 0).edits, c.edits0);
  EXPECT_EQ(DialOf("Panel", 1).edits, c.edits1);
  EXPECT_EQ(DialOf("Box").edits, c.knobEdits);
  // The probe's own edit must get through exactly once in each case, including those where another
  // file is refused.
  EXPECT_EQ(DialOf("Probe").edits, 1);
  // A knob made now must have the same level as the running one. After ATemplateEdited both are 7,
  // so the template that the content hands out has to change along with the components already
  // made from it.
  engine::Object& later = h.scene().Instantiate(content->LoadTemplate("Prefabs/Knob")->root());
  EXPECT_EQ(later.GetComponent<Dial>()->level, c.knob);
  if (c.error.empty()) {
    EXPECT_EQ(Errors(), "");
  } else {
    // This has to be an ASSERT, since the lines below index the first entry. It also fails if one
    // bad file is reported more than once.
    ASSERT_EQ(h.engine().errors().entries().size(), 1u) << Errors();
    EXPECT_EQ(h.engine().errors().entries()[0].where, "watch");
    // `rfind` with position 0 can match only at the start, so this checks a prefix. A case may
    // give just the beginning of a message, as AComponentAdded does by stopping at "take effect".
    EXPECT_EQ(h.engine().errors().entries()[0].message.rfind(c.error, 0), 0u) << Errors();
  }
}

// The notice for the probe's edit, singular in both counts because one template entry feeds one
// running dial.
const std::string Probe =
    "watch: content/Prefabs/Probe.json: 1 component entry edited, 1 running component updated\n";

// The panel starts with levels 2 and 3 and turns 1. OnlyTheLayoutChanged reorders keys and spacing
// and expects no edits, so values are compared and not text. AFileNothingUsesBroken expects
// silence, since no object in the scene came from that file. In NoLongerJson the second line is
// two spaces, "objects" in quotes, a colon, a space, a bracket and then the stray brace, which
// puts the error at column 15.
INSTANTIATE_TEST_SUITE_P(
    Edits, ContentWatchTest,
    ::testing::Values(
        WatchCase{.name = "AFieldEdited",
                  .writes = {{"Scenes/Bench.json",
                              Bench(R"({"name": "Panel", "components": [{"type": "Dial", "level": 4},
                                                  {"type": "Dial", "level": 3, "turns": 1}]})")}},
                  .level0 = 4,
                  .level1 = 3,
                  .turns1 = 1,
                  .knob = 5,
                  .edits0 = 1,
                  .edits1 = 0,
                  .knobEdits = 0,
                  .error = ""},
        WatchCase{.name = "OneFieldEditedOneTakenOut",
                  .writes = {{"Scenes/Bench.json",
                              Bench(R"({"name": "Panel", "components": [{"type": "Dial", "level": 2},
                                                  {"type": "Dial", "level": 6}]})")}},
                  .level0 = 2,
                  .level1 = 6,
                  .turns1 = 1,
                  .knob = 5,
                  .edits0 = 0,
                  .edits1 = 1,
                  .knobEdits = 0,
                  .error = ""},
        WatchCase{.name = "ATemplateEdited",
                  .writes = {{"Prefabs/Knob.json", Template("Knob", 7)}},
                  .level0 = 2,
                  .level1 = 3,
                  .turns1 = 1,
                  .knob = 7,
                  .edits0 = 0,
                  .edits1 = 0,
                  .knobEdits = 1,
                  .error = ""},
        WatchCase{.name = "OnlyTheLayoutChanged",
                  .writes = {{"Scenes/Bench.json", Bench(R"({"components": [{"level": 2,   "type": "Dial"},
                                                  {"turns": 1, "type": "Dial", "level": 3}], "name": "Panel"})")}},
                  .level0 = 2,
                  .level1 = 3,
                  .turns1 = 1,
                  .knob = 5,
                  .edits0 = 0,
                  .edits1 = 0,
                  .knobEdits = 0,
                  .error = ""},
        WatchCase{.name = "AFileNothingUsesBroken",
                  .writes = {{"Prefabs/Unused.json", "{\"kind\": "}},
                  .level0 = 2,
                  .level1 = 3,
                  .turns1 = 1,
                  .knob = 5,
                  .edits0 = 0,
                  .edits1 = 0,
                  .knobEdits = 0,
                  .error = ""},
        WatchCase{
            .name = "NoLongerJson",
            .writes = {{"Scenes/Bench.json", "{\"kind\": \"scene\",\n  \"objects\": [}"}},
            .level0 = 2,
            .level1 = 3,
            .turns1 = 1,
            .knob = 5,
            .edits0 = 0,
            .edits1 = 0,
            .knobEdits = 0,
            .error =
                "content/Scenes/Bench.json: /: invalid JSON: [json.exception.parse_error.101] parse error at "
                "line 2, column 15"},
        // The second dial's edit is good, but the file is taken in whole or not at all.
        WatchCase{.name = "AValueRefused",
                  .writes = {{"Scenes/Bench.json",
                              Bench(R"({"name": "Panel", "components": [{"type": "Dial", "level": 11},
                                                  {"type": "Dial", "level": 6, "turns": 1}]})")}},
                  .level0 = 2,
                  .level1 = 3,
                  .turns1 = 1,
                  .knob = 5,
                  .edits0 = 0,
                  .edits1 = 0,
                  .knobEdits = 0,
                  .error = "content/Scenes/Bench.json: /objects/0/components/0/level: expected a level from "
                           "0 to 10 (the "
                           "game goes on as it was)"},
        WatchCase{.name = "AFieldMisspelt",
                  .writes = {{"Scenes/Bench.json",
                              Bench(R"({"name": "Panel", "components": [{"type": "Dial", "levle": 4},
                                                  {"type": "Dial", "level": 3, "turns": 1}]})")}},
                  .level0 = 2,
                  .level1 = 3,
                  .turns1 = 1,
                  .knob = 5,
                  .edits0 = 0,
                  .edits1 = 0,
                  .knobEdits = 0,
                  .error = "content/Scenes/Bench.json: /objects/0/components/0/levle: unknown field"},
        WatchCase{
            .name = "AnObjectMovedAsWell",
            .writes =
                {{"Scenes/Bench.json",
                  Bench(
                      R"({"name": "Panel", "position": [0, 2, 0], "components": [{"type": "Dial", "level": 4},
                             {"type": "Dial", "level": 3, "turns": 1}]})")}},
            .level0 = 2,
            .level1 = 3,
            .turns1 = 1,
            .knob = 5,
            .edits0 = 0,
            .edits1 = 0,
            .knobEdits = 0,
            .error =
                "content/Scenes/Bench.json: /objects/0/position: only the fields of components take effect "
                "while the game runs; restart it to see this change"},
        WatchCase{.name = "AComponentAdded",
                  .writes = {{"Scenes/Bench.json",
                              Bench(R"({"name": "Panel", "components": [{"type": "Dial", "level": 2},
                                                  {"type": "Dial", "level": 3, "turns": 1}, {"type": "Dial"}]})")}},
                  .level0 = 2,
                  .level1 = 3,
                  .turns1 = 1,
                  .knob = 5,
                  .edits0 = 0,
                  .edits1 = 0,
                  .knobEdits = 0,
                  .error = "content/Scenes/Bench.json: /objects/0/components: only the fields of components "
                           "take effect"}),
    [](const ::testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

// The build's copy of content/ empties a file and removes it before it writes it anew; a poll
// may come between any two of these steps.
TEST_F(ContentWatchTest, AFileBeingReplacedIsTakenInOnceItIsWritten) {
  const fs::path bench = root / "Scenes/Bench.json";
  // An empty file is not valid JSON, yet the poll that follows must report nothing, as the check
  // of the errors at the end shows.
  Write(bench, "");
  watch->Poll();
  fs::remove(bench);
  watch->Poll();
  Write(bench, Bench(R"({"name": "Panel", "components": [{"type": "Dial", "level": 4},
                                              {"type": "Dial", "level": 3, "turns": 1}]})"));
  Write(root / "Prefabs/Probe.json", Template("Probe", 9));
  ASSERT_TRUE(RunUntilProbeAt(9));
  EXPECT_EQ(DialOf("Panel", 0).level, 4);
  // One edit, not three: the emptied and the removed file must not reach the dial.
  EXPECT_EQ(DialOf("Panel", 0).edits, 1);
  EXPECT_EQ(Errors(), "");
}

// Both dials change, 2 to 4 and 3 to 5, so the scene's notice counts two entries and two
// components.
TEST_F(ContentWatchTest, EachEditTakenInIsSaidOnceWithItsFile) {
  Write(root / "Scenes/Bench.json", Bench(R"({"name": "Panel", "components": [{"type": "Dial", "level": 4},
                                              {"type": "Dial", "level": 5, "turns": 1}]})"));
  Write(root / "Prefabs/Probe.json", Template("Probe", 9));
  ASSERT_TRUE(RunUntilProbeAt(9));
  // The whole output is compared, so a repeated or extra notice fails. The probe's line is
  // expected first although its file was written second.
  EXPECT_EQ(notices.str(), Probe +
                               "watch: content/Scenes/Bench.json: 2 component entries edited, 2 running "
                               "components updated\n");
}

}  // namespace
