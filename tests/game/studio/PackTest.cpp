// Packs: a folder of design files read whole in file-name order with its pack.json, refused whole
// when any part of it is wrong, its index written back byte for byte, and --pack's name or folder.

#include "studio/Pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Errors.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Builds pack folders in temporary directories and runs ReadPack, WritePackIndex and FindPack on
// them. This helper supplies the text of a small valid design, with a start, one material and a
// bonus wall under it, so that a test can plant a fault elsewhere. ReadPack joins the design files
// with the figures in pack.json by file name, and the tests follow that link both ways: figures
// read in, and figures written out and read again. Failure cases compare the full message, which
// begins with the path of the folder or file at fault.
std::string Design(const std::string& title) {
  return "title: " + title + "\n1S1\n1o1\n.x.\n";
}

TEST(Pack, TheTutorialShipsThreeDesignsInFileNameOrder) {
  // Reads the content folder that ships with the game, so renaming or adding a tutorial design
  // means changing this test too.
  const Pack pack = ReadPack(fs::path(ROLLBRIDGE_CONTENT_DIR) / "Levels" / "Tutorial");
  EXPECT_EQ(pack.name, "Tutorial");
  EXPECT_EQ(pack.title, "Tutorial");
  // ASSERT stops the test here if the count is wrong, before the designs are read by index.
  ASSERT_EQ(pack.designs.size(), 3u);
  EXPECT_EQ(pack.designs[0].fileName, "01-first-roll.design");
  EXPECT_EQ(pack.designs[0].design.title, "First roll");
  EXPECT_EQ(pack.designs[1].fileName, "02-turns.design");
  EXPECT_EQ(pack.designs[2].fileName, "03-detour.design");
  for (const PackDesign& d : pack.designs) {
    EXPECT_EQ(d.design.author, "Rollbridge");
    // A design for which pack.json gives no figures holds a null value, not an empty object.
    EXPECT_TRUE(d.certified.is_null()) << d.fileName;
  }
}

TEST(Pack, DesignsComeInFileNameOrderWithTheirFiguresAndOtherFilesStayOut) {
  TempDir dir("pack-order");
  // A subfolder is made because the pack takes its name from its folder, and the temporary
  // directory's own name is not one to compare with.
  const fs::path folder = fs::path(dir.path()) / "Mine";
  fs::create_directory(folder);
  // Written in neither alphabetical nor reading order, so the order found below cannot come from
  // the order of creation.
  WriteFile((folder / "b.design").string(), Design("B"));
  WriteFile((folder / "a.design").string(), Design("A"));
  WriteFile((folder / "B2.design").string(), Design("Upper"));
  // Not designs: notes, an editor's swap file, a folder.
  WriteFile((folder / "notes.txt").string(), "not a design");
  // The name holds ".design" but does not end in it, and the bytes are no design: if it were
  // taken, the whole pack would be refused.
  WriteFile((folder / ".a.design.swp").string(), "\x01\x02");
  fs::create_directory(folder / "drafts");
  WriteFile((folder / "pack.json").string(),
            R"({"title": "My pack", "designs": {"a.design": {"coins": 78, "swipes": ["Up"]}}})");

  const Pack pack = ReadPack(folder);
  EXPECT_EQ(pack.name, "Mine");
  // With a title in pack.json, name and title differ: the name stays the folder's.
  EXPECT_EQ(pack.title, "My pack");
  EXPECT_EQ(pack.folder, folder);
  ASSERT_EQ(pack.designs.size(), 3u);
  // Byte order: capitals before small letters.
  EXPECT_EQ(pack.designs[0].fileName, "B2.design");
  EXPECT_EQ(pack.designs[1].fileName, "a.design");
  EXPECT_EQ(pack.designs[2].fileName, "b.design");
  EXPECT_EQ(pack.designs[1].design.title, "A");
  // The figures are kept as they stand in the index. In this JSON notation the pairs make an
  // object, while the lone "Up" in braces makes an array of one, matching ["Up"] in the file.
  EXPECT_EQ(pack.designs[1].certified, nlohmann::json({{"coins", 78}, {"swipes", {"Up"}}}));
  EXPECT_TRUE(pack.designs[0].certified.is_null());

  // A folder named with a trailing slash is the same pack.
  EXPECT_EQ(ReadPack(folder.string() + "/").name, "Mine");
}

TEST(Pack, APackWithAnyFaultIsRefusedWhole) {
  // One folder to build and the error it must give. Only the index and up to two designs vary.
  struct Case {
    const char* what;
    std::string designs[2];  // the contents of 1.design and 2.design; empty: no such file
    std::string index;       // pack.json; empty: none
    std::string message;     // after the folder's path
  };
  // A fault in a design is placed by line and column, a fault in pack.json by the path to the
  // value inside it: "/" for the whole document, "/designs/9.design" for one entry. In the
  // malformed case 1.design is valid, yet the pack is refused for 2.design alone.
  const Case cases[] = {
      {.what = "no designs at all",
       .designs = {"", ""},
       .index = "",
       .message = ": no design files (*.design) in the pack"},
      {.what = "only pack.json",
       .designs = {"", ""},
       .index = R"({"title": "T"})",
       .message = ": no design files (*.design) in the pack"},
      {.what = "a malformed design",
       .designs = {Design("A"), "title: B\nS.x\n.%.\n"},
       .index = "",
       .message =
           "/2.design:3:2: unknown cell character \"%\" (the legend: '.' empty, 'S' start, 'o' material, '~' "
           "gap, "
           "'1' '2' '3' walls, 'x' bonus wall)"},
      {.what = "pack.json not JSON",
       .designs = {Design("A"), ""},
       .index = "{\"title\": \"T\",\n}",
       .message =
           "/pack.json: /: invalid JSON: [json.exception.parse_error.101] parse error at line 2, column 1: "
           "syntax "
           "error while parsing object key - unexpected '}'; expected string literal"},
      {.what = "pack.json not an object",
       .designs = {Design("A"), ""},
       .index = "[1]",
       .message = "/pack.json: /: expected an object with \"title\" and \"designs\""},
      {.what = "an unknown field",
       .designs = {Design("A"), ""},
       .index = R"({"titel": "T"})",
       .message = "/pack.json: /titel: unknown field (pack.json has \"title\" and \"designs\")"},
      {.what = "a title that is no text",
       .designs = {Design("A"), ""},
       .index = R"({"title": 3})",
       .message = "/pack.json: /title: expected a text"},
      {.what = "an empty title",
       .designs = {Design("A"), ""},
       .index = R"({"title": ""})",
       .message = "/pack.json: /title: the title is empty"},
      {.what = "figures of a design not in the pack",
       .designs = {Design("A"), ""},
       .index = R"({"designs": {"9.design": {}}})",
       .message = "/pack.json: /designs/9.design: the pack holds no design file of that name"},
      {.what = "figures that are no object",
       .designs = {Design("A"), ""},
       .index = R"({"designs": {"1.design": 78}})",
       .message = "/pack.json: /designs/1.design: expected an object of figures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory for each case, so that no file of an earlier one is left to be read.
    TempDir dir("pack-bad");
    for (int i = 0; i < 2; ++i) {
      // Index 0 becomes 1.design and index 1 becomes 2.design, the names the messages above
      // expect.
      if (!c.designs[i].empty()) WriteFile(dir / (std::to_string(i + 1) + ".design"), c.designs[i]);
    }
    if (!c.index.empty()) WriteFile(dir / "pack.json", c.index);
    try {
      ReadPack(dir.path());
      ADD_FAILURE() << "accepted";
    } catch (const engine::Error& e) {
      EXPECT_EQ(std::string(e.what()), dir.path() + c.message);
    }
  }

  TempDir dir("pack-missing");
  // A folder that does not exist is reported as FileNotFound, apart from the general error for one
  // that is there but faulty.
  try {
    ReadPack(dir / "nothing");
    ADD_FAILURE() << "accepted";
  } catch (const engine::FileNotFound& e) {
    EXPECT_EQ(std::string(e.what()), dir / "nothing: no such pack folder");
  }
  WriteFile(dir / "file", Design("A"));
  // The file holds a valid design, but a single design is not a pack: the path must be a folder.
  EXPECT_THROW(ReadPack(dir / "file"), engine::Error);
}

TEST(Pack, ItsIndexIsWrittenWholeAndReadBack) {
  TempDir dir("pack-index");
  WriteFile(dir / "01.design", Design("One"));
  WriteFile(dir / "02.design", Design("Two"));
  // Given with 02 before 01 on purpose. The JSON object keeps its keys sorted, so the file below
  // has 01 first, and "designs" before "title".
  const nlohmann::json figures = {{"02.design", {{"coins", 78}, {"winnable", true}}},
                                  {"01.design", {{"coins", 60}, {"winnable", true}}}};
  WritePackIndex(dir.path(), "Two designs", figures);
  const std::string written = ReadFile(dir / "pack.json");
  // Pins the layout to the byte: two spaces per level, sorted keys and a newline at the end. The
  // same figures thus give the same file, whatever order they were collected in.
  EXPECT_EQ(written,
            "{\n"
            "  \"designs\": {\n"
            "    \"01.design\": {\n"
            "      \"coins\": 60,\n"
            "      \"winnable\": true\n"
            "    },\n"
            "    \"02.design\": {\n"
            "      \"coins\": 78,\n"
            "      \"winnable\": true\n"
            "    }\n"
            "  },\n"
            "  \"title\": \"Two designs\"\n"
            "}\n");
  const Pack pack = ReadPack(dir.path());
  EXPECT_EQ(pack.title, "Two designs");
  // What was written for a file name comes back attached to the design of that name.
  EXPECT_EQ(pack.designs[0].certified, figures["01.design"]);
  EXPECT_EQ(pack.designs[1].certified, figures["02.design"]);

  // No title: the pack goes by its folder's name; no figures: an empty object.
  WritePackIndex(dir.path(), "", nullptr);
  // The title key is left out altogether, since ReadPack refuses a title that is there but empty.
  EXPECT_EQ(ReadFile(dir / "pack.json"), "{\n  \"designs\": {}\n}\n");
  EXPECT_EQ(ReadPack(dir.path()).title, fs::path(dir.path()).filename().string());

  // What cannot be written leaves the index as it was.
  EXPECT_THROW(WritePackIndex(dir.path(), " padded", nullptr), engine::Error);
  // The title is valid in this call and the next, so the figures are the fault: first an array in
  // place of an object, then a number where one design's object belongs.
  EXPECT_THROW(WritePackIndex(dir.path(), "T", nlohmann::json::array()), engine::Error);
  EXPECT_THROW(WritePackIndex(dir.path(), "T", {{"01.design", 3}}), engine::Error);
  // A missing folder is an error; the writer does not create it.
  EXPECT_THROW(WritePackIndex(dir / "missing", "T", nullptr), engine::Error);
  // Compared after the refused calls, with the same bytes as before them: the figures and title
  // are checked before the old index is touched.
  EXPECT_EQ(ReadFile(dir / "pack.json"), "{\n  \"designs\": {}\n}\n");
}

TEST(Pack, AShippedNameComesFirstThenAFolder) {
  TempDir content("pack-content");
  fs::create_directories(fs::path(content.path()) / "Levels" / "Tutorial");
  TempDir elsewhere("pack-elsewhere");
  // The folder is empty, and still it is found: FindPack only settles where a pack lies, and
  // reading its designs is left to ReadPack.
  EXPECT_EQ(FindPack("Tutorial", content.path()), fs::path(content.path()) / "Levels" / "Tutorial");
  // A path that is no shipped name is taken as a folder as it stands.
  EXPECT_EQ(FindPack(elsewhere.path(), content.path()), fs::path(elsewhere.path()));
  try {
    FindPack("Nope", content.path());
    ADD_FAILURE() << "found";
  } catch (const engine::FileNotFound& e) {
    // The message names both places that were tried, so that a mistyped name and a wrong folder
    // can be told apart.
    EXPECT_EQ(std::string(e.what()),
              "no pack \"Nope\": neither " + content.path() + "/Levels/Nope nor a folder \"Nope\" is there");
  }
  // The parent folder exists but "nope" in it does not, so a full path fails in the same way as a
  // bare name.
  EXPECT_THROW(FindPack(elsewhere / "nope", content.path()), engine::FileNotFound);
  EXPECT_THROW(FindPack("", content.path()), engine::FileNotFound);
}

}  // namespace
