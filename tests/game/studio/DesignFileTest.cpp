// Design files: the five built-in designs written out and read back, the orientation and legend
// of a small file, and every kind of file that cannot be a design refused with its place named.

#include "studio/DesignFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>

#include "support/Process.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Checks text and grid against each other through ParseDesign and WriteDesign, then the same rules
// on disk through ReadDesignFile. The first tests take valid designs through and compare grids,
// headers and bytes. The tables after them hold inputs with one fault apiece and compare whole
// messages, so a change of wording, line or column in the parser or writer shows up here. Parsing
// faults arrive as DesignError with a file, line and column, while writing faults are caught as
// engine::Error and name a grid cell or header field instead. No state is shared between the
// tests.
TEST(DesignFile, TheFiveBuiltInDesignsGoOutAndComeBackTheSame) {
  for (std::size_t i = 0; i < Level::levels().size(); ++i) {
    SCOPED_TRACE("design " + std::to_string(i + 1));
    const DesignFile design{"Level " + std::to_string(i + 1), "Rollbridge", Level::levels()[i]};
    // Grid to file to grid...
    const std::string text = WriteDesign(design);
    const DesignFile back = ParseDesign(text, "level.design");
    // The grid is compared by itself first, so that a failure tells a changed cell from a changed
    // title or author, which only the next comparison covers.
    EXPECT_EQ(back.grid, Level::levels()[i]);
    EXPECT_EQ(back, design);
    // ...and file to grid to file, byte for byte.
    EXPECT_EQ(WriteDesign(back), text);
  }
  // One line per row, one character per cell: design 4 is 154 rows of 34 cells.
  const std::string text = WriteDesign({"Four", "", Level::level4()});
  // The newline on both sides makes this a whole line: a wider row that merely contains 34 dots
  // would not match.
  EXPECT_NE(text.find("\n" + std::string(34, '.') + "\n"), std::string::npos) << "no row of 34 dots";
  // The author was given as empty, and the writer then leaves the header line out instead of
  // writing it without a value.
  EXPECT_EQ(text.find("author:"), std::string::npos);
}

TEST(DesignFile, RowsRunDownTheFileAndColumnsAlongTheLine) {
  // The text mixes in what must not become cells: padding around the title, a comment between two
  // rows, a carriage return before a line end and an empty line after the last row.
  const DesignFile d = ParseDesign(
      "# every cell code once\n"
      "title:   A small one  \n"
      "author: Ann Example\n"
      "\n"
      ".So~\n"
      "# a comment between rows\n"
      "123x\r\n"
      "\n",
      "small.design");
  EXPECT_EQ(d.title, "A small one");
  EXPECT_EQ(d.author, "Ann Example");
  // Two rows of four: the comment between them does not count as a row, and the "\r" after "123x"
  // does not make a fifth column. ASSERT is used because the loop below reads cells by these
  // sizes.
  ASSERT_EQ(d.grid.rows(), 2);
  ASSERT_EQ(d.grid.columns(), 4);
  // Row 0 is the first line of the grid; column 0 its first character.
  const std::int32_t expected[2][4] = {{EmptyCell, StartCell, CollectibleCell, ConsumableCell},
                                       {StaticWallSector1, StaticWallSector2, StaticWallSector3, BonusCell}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(d.grid(r, c), expected[r][c]) << "row " << r << ", column " << c;
  }
  // An author is optional; a byte order mark from an editor is no cell.
  const DesignFile plain = ParseDesign("\xEF\xBB\xBFtitle: T\nSx\n", "plain.design");
  EXPECT_EQ(plain.author, "");
  // The three mark bytes come before "title:", so both the header field and the first cell are
  // read as if they were not there.
  EXPECT_EQ(plain.grid(0, 0), StartCell);
}

// One text that must be refused, with the label that names it in a failure trace.
struct Refused {
  const char* what;
  std::string text;
  const char* message;  // what the designer reads, after "bad.design:"
};

std::string Rows(int rows, const std::string& row) {
  std::string out = "title: T\nS" + std::string(row.size() - 1, 'x') + "\n";
  for (int r = 1; r < rows; ++r)
    out += row + "\n";
  return out;
}

TEST(DesignFile, WhatCannotBeADesignIsRefusedWithItsLineAndColumn) {
  // Lines and columns count from 1, and columns count characters, not bytes: the two-byte letter
  // after ".." is at column 3. Where something is missing, the column is one past the text, so
  // "title:" with three spaces gives 1:10. A title of 101 letters after the seven characters of
  // "title: " ends at column 108. A missing start cell or bonus wall is reported at the first row
  // of the grid. The oversized file is 9 + 3 + 2 + 262144 + 1 = 262159 bytes.
  const Refused cases[] = {
      {"unknown character", "title: T\nS.x\n.#.\n",
       "3:2: unknown cell character \"#\" (the legend: '.' empty, 'S' start, 'o' material, '~' gap, "
       "'1' '2' '3' walls, 'x' bonus wall)"},
      {"a character beyond ASCII", "title: T\nS.x\n..\xC3\xA9\n",
       "3:3: unknown cell character \"\xC3\xA9\" (the legend: '.' empty, 'S' start, 'o' material, '~' gap, "
       "'1' '2' '3' walls, 'x' bonus wall)"},
      {"a space", "title: T\nS x\n",
       "2:2: unknown cell character \" \" (the legend: '.' empty, 'S' start, 'o' material, '~' gap, "
       "'1' '2' '3' walls, 'x' bonus wall)"},
      {"not UTF-8", "title: T\nS.x\n.\xFF.\n", "3:2: not UTF-8 text (byte 0xff)"},
      {"a shorter row", "title: T\nS..x\n...\n",
       "3:4: this row has 3 cells, the first row (line 2) has 4: every row of a design is as wide"},
      {"a longer row", "title: T\nS.x\n....\n",
       "3:4: this row has 4 cells, the first row (line 2) has 3: every row of a design is as wide"},
      {"an empty line in the grid", "title: T\nS.x\n\n...\n",
       "3:1: an empty line inside the grid: an empty row is written as dots"},
      {"no start cell", "# c\ntitle: T\n\n..x\n", "4:1: no start cell: a design needs one 'S'"},
      {"two start cells", "title: T\nS.x\n..S\n",
       "3:3: a second start cell 'S' (the first is on line 2, column 1); a design has exactly one"},
      {"no bonus wall", "title: T\n\nS..\n", "3:1: no bonus wall: a design needs at least one 'x'"},
      {"no grid", "title: T\n# nothing else\n",
       "2:1: no grid: a design needs rows of cells after its header"},
      {"an empty file", "", "1:1: no grid: a design needs rows of cells after its header"},
      {"too many rows", Rows(MaxDesignRows + 1, "..."),
       "514:1: more than 512 rows (the most a design may have)"},
      {"too many columns", Rows(2, std::string(MaxDesignColumns + 1, '.')),
       "2:65: more than 64 columns (the most a design may have)"},
      {"no title", "author: A\nS.x\n", "1:1: no title: the header needs a line 'title: ...' before the grid"},
      {"an empty title", "title:   \nSx\n", "1:10: the title is empty"},
      {"a second title", "title: A\ntitle: B\nSx\n", "2:1: a second title (the first is on line 1)"},
      {"an unknown header field", "title: A\nmood: 3\nSx\n",
       "2:1: unknown header field \"mood\" (a design's header has title and author)"},
      {"a field in capitals", "Title: A\nSx\n",
       "1:1: unknown header field \"Title\" (a design's header has title and author)"},
      {"a header line after the grid", "title: A\nSx\nauthor: B\n",
       "3:1: a header line inside the grid: the header comes before the first row"},
      {"a title too long", "title: " + std::string(MaxHeaderValueChars + 1, 'a') + "\nSx\n",
       "1:108: the title is longer than 100 characters"},
      {"a control character in the author", "title: A\nauthor: A\tB\nSx\n",
       "2:10: the author holds the control character \"\\t\""},
      {"a file too large", "title: T\nSx\n# " + std::string(MaxDesignFileBytes, 'c') + "\n",
       "1:1: the file is 262159 bytes; a design file may have at most 256 KiB"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ParseDesign(c.text, "bad.design");
      // Reached only when nothing was thrown; without it a text wrongly accepted would pass in
      // silence.
      ADD_FAILURE() << "accepted";
    } catch (const DesignError& e) {
      // The text is compared to its end, so the legend and the limits quoted in the messages are
      // held as well as the place.
      EXPECT_EQ(std::string(e.what()), std::string("bad.design:") + c.message);
      EXPECT_EQ(e.file(), "bad.design");
      EXPECT_GT(e.line(), 0);
      EXPECT_GT(e.column(), 0);
    }
  }
}

TEST(DesignFile, ADesignNoFileCouldHoldIsNotWritten) {
  // One start cell and one bonus wall are present, so the code 9 between them is the only thing to
  // refuse.
  LevelGrid oddCode(1, 3);
  oddCode.Set(0, 0, StartCell);
  oddCode.Set(0, 1, 9);
  oddCode.Set(0, 2, BonusCell);
  LevelGrid twoStarts(1, 3);
  twoStarts.Set(0, 0, StartCell);
  twoStarts.Set(0, 1, StartCell);
  twoStarts.Set(0, 2, BonusCell);
  LevelGrid noBonus(1, 1);
  noBonus.Set(0, 0, StartCell);
  // A valid grid for the cases where the title or the author is at fault.
  LevelGrid fine(1, 2);
  fine.Set(0, 0, StartCell);
  fine.Set(0, 1, BonusCell);
  // The empty and the oversized grid have no start cell set either, yet their messages speak of
  // size: the writer reports the dimensions ahead of the cells.
  const struct {
    DesignFile design;
    const char* message;
  } cases[] = {
      {{"T", "", oddCode},
       "this design cannot be written: the cell at row 0, column 1 holds the code 9, which has no character "
       "(codes 0 to 7 have)"},
      {{"T", "", twoStarts}, "this design cannot be written: it has 2 start cells; a design has exactly one"},
      {{"T", "", noBonus}, "this design cannot be written: it has no bonus wall"},
      {{"T", "", LevelGrid(0, 0)}, "this design cannot be written: the grid is empty"},
      {{"T", "", LevelGrid(MaxDesignRows + 1, 2)},
       "this design cannot be written: the grid is 513 x 2, more than the 512 x 64 a design may have"},
      {{"", "", fine}, "this design cannot be written: the title is empty"},
      {{" T", "", fine}, "this design cannot be written: the title starts or ends with a space"},
      {{"T", "two\nlines", fine},
       "this design cannot be written: the author holds the control character \"\\n\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      WriteDesign(c.design);
      ADD_FAILURE() << "written";
    } catch (const engine::Error& e) {
      // These messages carry no file, line or column, as the design never was a text; the cell is
      // named by its row and column counted from 0.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(DesignFile, AFileIsReadOnlyWhenItIsARegularFileWithinTheLimit) {
  TempDir dir("design-file");
  WriteFile(dir / "ok.design", "title: T\nSox\n");
  const DesignFile ok = ReadDesignFile(dir / "ok.design");
  // Column 1 of the only row is the 'o' of "Sox", which shows that the file's content went through
  // the parser.
  EXPECT_EQ(ok.grid(0, 1), CollectibleCell);

  // The message names the file as it was given.
  WriteFile(dir / "bad.design", "title: T\nSqx\n");
  try {
    ReadDesignFile(dir / "bad.design");
    ADD_FAILURE() << "accepted";
  } catch (const DesignError& e) {
    // Searching backwards from position 0 can match only at the very beginning, so this tests how
    // the message starts and leaves the legend after it open. The path is the full one handed to
    // ReadDesignFile.
    EXPECT_EQ(std::string(e.what()).rfind(dir / "bad.design:2:2: unknown cell character \"q\"", 0), 0u)
        << e.what();
  }

  // A missing file has its own exception type, so a caller can tell it from a file that is there
  // but holds no design.
  EXPECT_THROW(ReadDesignFile(dir / "missing.design"), engine::FileNotFound);

  ::mkdir((dir / "folder.design").c_str(), 0700);
  // The name ends in ".design", so only the kind of the entry can be the reason for the refusal.
  // The message has no line or column, since no text was read.
  try {
    ReadDesignFile(dir / "folder.design");
    ADD_FAILURE() << "accepted";
  } catch (const DesignError& e) {
    EXPECT_EQ(std::string(e.what()), dir / "folder.design: is a folder, not a file");
  }

  // The same text as in the table above, 15 bytes over the limit of 262144. Here the message gives
  // the limit without the file's size, so the refusal comes from ReadDesignFile's own check and
  // not from ParseDesign.
  WriteFile(dir / "big.design", "title: T\nSx\n# " + std::string(MaxDesignFileBytes, 'c') + "\n");
  try {
    ReadDesignFile(dir / "big.design");
    ADD_FAILURE() << "accepted";
  } catch (const DesignError& e) {
    EXPECT_EQ(std::string(e.what()), dir / "big.design:1:1: a design file may have at most 256 KiB");
  }
}

}  // namespace
