#pragma once

// A level design as a text file a designer edits and a diff reads: one line per row of the grid,
// row 0 first (world +x runs down the file), one character per cell, column 0 first (world +z
// runs along the line), after a short header:
//
//   # a comment: any line that starts with '#'
//   title: Two turns
//   author: Ann
//
//   11111
//   11S11
//   11o11
//   ...
//
// The legend, by cell code: '.' 0 empty, 'S' 1 start, 'o' 2 material to collect, '~' 3 a gap to
// bridge, '1' '2' '3' 4-6 a static wall of sector 1, 2, 3, 'x' 7 a bonus wall. docs/levels.md
// has the whole format.
//
// A file that cannot be a design is refused whole with a DesignError, "<name>:<line>:<column>:
// what is wrong"; nothing of it is kept.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Errors.h"
#include "game/Level.h"

struct DesignFile {
  std::string title;
  std::string author;  // empty when the file names none
  LevelGrid grid{0, 0};

  bool operator==(const DesignFile&) const = default;
};

// Design files in a pack end in this.
inline constexpr std::string_view DesignFileExtension = ".design";
// The largest design: rows and columns of its grid, and the bytes of its file.
inline constexpr int MaxDesignRows = 512;
inline constexpr int MaxDesignColumns = 64;
inline constexpr std::uint64_t MaxDesignFileBytes = std::uint64_t{256} * 1024;
// The most characters a title or an author may have.
inline constexpr std::size_t MaxHeaderValueChars = 100;

// A design that cannot be read. Line and column count from 1 (columns in characters); both are 0
// for a problem of the file as a whole (it cannot be opened, it is not a regular file), whose
// message is then "<name>: what is wrong".
class DesignError : public engine::Error {
 public:
  DesignError(std::string file, int line, int column, const std::string& problem);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  int line_;
  int column_;
  std::string problem_;
};

// Reads a design from its text; `name` is how messages name the file. Raises DesignError.
DesignFile ParseDesign(std::string_view text, const std::string& name);
// Reads a design file: a regular file of at most MaxDesignFileBytes, then ParseDesign. A missing
// file raises engine::FileNotFound; anything else DesignError.
DesignFile ReadDesignFile(const std::filesystem::path& path);
// The design as a file: the same bytes for the same design, and ParseDesign gives it back. A
// design that no file could hold (a cell code without a character, no start, a title over
// the limit, ...) raises engine::Error naming what.
std::string WriteDesign(const DesignFile& design);

// What keeps a text from being a title or an author ("is empty", "is longer than 100
// characters", ...), or an empty text when nothing does.
std::string DesignHeaderValueProblem(std::string_view value);

// The character of a cell code in a design file, or 0 for a code that has none; and the code of
// a character, or -1.
char DesignCellCharacter(std::int32_t code);
std::int32_t DesignCellCode(char character);
