/*
 * Reads and writes the text form of a design: comment lines, a title and an optional author, then
 * one line of characters per grid row. ReadDesignFile loads a file and passes its text to
 * ParseDesign, where a Parser takes it line by line, gathers rows and positions, and makes the
 * checks that need the whole text at the end. WriteDesign refuses a design that breaks the same
 * rules, sharing the header check and the cell legend with the parser. Parse problems carry a line
 * and a column, counted from 1 in characters, not bytes.
 */
#include "studio/DesignFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/core/RegularFile.h"

namespace {

// The character of each cell code, by code.
constexpr std::string_view Legend = ".So~123x";
// Shown in the message for an unknown cell, so it has to change together with Legend.
constexpr std::string_view LegendText =
    "'.' empty, 'S' start, 'o' material, '~' gap, '1' '2' '3' walls, 'x' bonus wall";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string Text(int n) {
  return std::to_string(n);
}

const std::string& FileLimitText() {
  static const std::string text = std::to_string(MaxDesignFileBytes / 1024) + " KiB";
  return text;
}

// The length of the UTF-8 character at the start of `s`, or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view s) {
  // The caller passes at least one byte: the lead byte is read without a length check.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  // A character cut off by the end of the text counts as invalid, and the loop below cannot read
  // past the end.
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode's end are not UTF-8.
  constexpr std::array<std::uint32_t, 5> Least = {0, 0, 0x80, 0x800, 0x10000};
  // The bytes 0xC0 0xAF decode to 0x2F, which is below the 0x80 that two bytes must reach, so they
  // are refused.
  if (cp < Least[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return length;
}

// What is wrong with a title or an author, with the column (from 1) where it is; nullopt when
// nothing is. Trimmed values only: the parser trims, and the writer refuses what it would trim.
struct ValueProblem {
  // Counted within the value; Header adds the value's own place in the line.
  int column;
  std::string what;
};
// Shared by the parser, WriteDesign and DesignHeaderValueProblem, so they agree on what a value
// may be. It reports the first problem it meets, and looks at the length only after the whole
// value has proved to be valid text. A tab at either end is caught as a control character, not as
// a space.
std::optional<ValueProblem> HeaderValueProblem(std::string_view value) {
  if (value.empty()) return ValueProblem{1, "is empty"};
  if (value.front() == ' ' || value.back() == ' ') return ValueProblem{1, "starts or ends with a space"};
  std::size_t chars = 0;
  // i moves by bytes and chars by characters, so the column stays right after a character of
  // several bytes.
  for (std::size_t i = 0; i < value.size(); ++chars) {
    const std::size_t n = Utf8Length(value.substr(i));
    const int column = static_cast<int>(chars) + 1;
    if (n == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(value[i]));
      return ValueProblem{column, std::string("is not UTF-8 text (byte ") + hex + ")"};
    }
    const auto c = static_cast<unsigned char>(value[i]);
    // This covers line breaks too, so a value cannot spill into a second line of a written file.
    if (n == 1 && (c < 0x20 || c == 0x7F))
      return ValueProblem{column, "holds the control character " + engine::QuoteValue(value.substr(i, 1))};
    i += n;
  }
  // Points at the first character over the limit.
  if (chars > MaxHeaderValueChars)
    return ValueProblem{static_cast<int>(MaxHeaderValueChars) + 1,
                        "is longer than " + std::to_string(MaxHeaderValueChars) + " characters"};
  return std::nullopt;
}

// Holds the state of one parse and is good for one call of Parse, because Finish moves the design
// out. The text and the name are not copied and must outlive the parser.
class Parser {
 public:
  Parser(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  DesignFile Parse() {
    if (text_.size() > MaxDesignFileBytes) {
      Fail(1, 1,
           "the file is " + std::to_string(text_.size()) + " bytes; a design file may have at most " +
               FileLimitText());
    }
    std::string_view rest = text_;
    if (rest.substr(0, ByteOrderMark.size()) == ByteOrderMark) rest.remove_prefix(ByteOrderMark.size());
    int line = 0;
    while (!rest.empty()) {
      // Without a line break `end` is npos: substr then takes all that is left, and the removal
      // below empties `rest`, which ends the loop.
      const std::size_t end = rest.find('\n');
      std::string_view text = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      ++line;
      // Lets files with CRLF line ends parse like those with LF.
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      Line(line, text);
    }
    // An empty text has no lines, yet the error in Finish needs a line of at least 1.
    lastLine_ = std::max(line, 1);
    return Finish();
  }

 private:
  [[noreturn]] void Fail(int line, int column, const std::string& what) const {
    throw DesignError(name_, line, column, what);
  }

  // The order of the tests matters: what is not blank, a comment or a header is taken for a row of
  // cells. Comment lines may stand anywhere, also between rows.
  void Line(int line, std::string_view text) {
    if (text.empty()) {
      // Only noted here, because blank lines after the last row are allowed. Row raises the error
      // if another row follows, and names the first such line.
      if (!rows_.empty() && blankInGrid_ == 0) blankInGrid_ = line;
      return;
    }
    if (text.front() == '#') {
      CheckUtf8(line, text);
      return;
    }
    if (IsHeaderLine(text)) return Header(line, text);
    Row(line, text);
  }

  // Fails at the first byte that is not UTF-8. Later steps rely on it: Row advances by Utf8Length,
  // and a length of 0 would keep its loop in place.
  void CheckUtf8(int line, std::string_view text) const {
    int column = 1;
    for (std::size_t i = 0; i < text.size(); ++column) {
      const std::size_t n = Utf8Length(text.substr(i));
      if (n == 0) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(text[i]));
        Fail(line, column, std::string("not UTF-8 text (byte ") + hex + ")");
      }
      i += n;
    }
  }

  // "key: value", the key a word of letters, digits, '-' and '_' that starts with a letter. No
  // row of cells has a ':' in it, nor starts with one of these letters and a ':'.
  static bool IsHeaderLine(std::string_view text) {
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isLetter(text.front())) return false;
    for (char c : text) {
      if (c == ':') return true;
      if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '_') return false;
    }
    return false;
  }

  void Header(int line, std::string_view text) {
    CheckUtf8(line, text);
    // Rows once begun close the header, so title and author are known before the first cell.
    if (!rows_.empty()) Fail(line, 1, "a header line inside the grid: the header comes before the first row");
    const std::size_t colon = text.find(':');
    const std::string key(text.substr(0, colon));
    std::string_view value = text.substr(colon + 1);
    // The colon's index counts from 0 and the value starts one past it, hence 2. In "title:  A"
    // the colon is at 5, so this starts at 7, and the two spaces move it to 9, where the A stands.
    int column = static_cast<int>(colon) + 2;
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
      value.remove_prefix(1);
      ++column;
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
      value.remove_suffix(1);
    // Point at the field and at its line number, so that one piece of code serves both keys. Fail
    // does not return, so both are set after the branches.
    std::string* field = nullptr;
    int* seen = nullptr;
    if (key == "title") {
      field = &design_.title;
      seen = &titleLine_;
    } else if (key == "author") {
      field = &design_.author;
      seen = &authorLine_;
    } else {
      Fail(line, 1,
           "unknown header field " + engine::QuoteValue(key) + " (a design's header has title and author)");
    }
    // A line number of 0 means not seen yet; line numbers start at 1.
    if (*seen != 0) Fail(line, 1, "a second " + key + " (the first is on line " + Text(*seen) + ")");
    // Both columns count from 1, so one is taken off their sum.
    if (auto problem = HeaderValueProblem(value))
      Fail(line, column + problem->column - 1, "the " + key + " " + problem->what);
    *seen = line;
    *field = std::string(value);
  }

  void Row(int line, std::string_view text) {
    CheckUtf8(line, text);
    if (blankInGrid_ != 0)
      Fail(blankInGrid_, 1, "an empty line inside the grid: an empty row is written as dots");
    if (rows_.empty()) firstRowLine_ = line;
    // Equality is enough, since rows are added one at a time. Checked before the row is stored, so
    // the limit itself is allowed.
    if (static_cast<int>(rows_.size()) == MaxDesignRows)
      Fail(line, 1, "more than " + Text(MaxDesignRows) + " rows (the most a design may have)");
    std::vector<std::int32_t> row;
    row.reserve(text.size());
    int column = 1;
    for (std::size_t i = 0; i < text.size(); ++column) {
      const std::size_t n = Utf8Length(text.substr(i));
      // The legend is plain ASCII, so a character of several bytes is never a cell. It is still
      // measured whole, so that the message quotes all of it.
      const std::int32_t code = n == 1 ? DesignCellCode(text[i]) : -1;
      if (code < 0) {
        Fail(line, column,
             "unknown cell character " + engine::QuoteValue(text.substr(i, n)) +
                 " (the legend: " + std::string(LegendText) + ")");
      }
      if (column > MaxDesignColumns)
        Fail(line, column, "more than " + Text(MaxDesignColumns) + " columns (the most a design may have)");
      if (code == StartCell) {
        // The place of the first start is kept for this message, and a startLine_ of 0 also tells
        // Finish that there is none.
        if (startLine_ != 0) {
          Fail(line, column,
               "a second start cell 'S' (the first is on line " + Text(startLine_) + ", column " +
                   Text(startColumn_) + "); a design has exactly one");
        }
        startLine_ = line;
        startColumn_ = column;
      }
      if (code == BonusCell) ++bonusCells_;
      row.push_back(code);
      i += n;
    }
    if (!rows_.empty() && row.size() != rows_.front().size()) {
      const std::size_t width = rows_.front().size();
      // Points at the first missing or first extra cell: against a width of 7, a row of 5 fails at
      // column 6 and a row of 9 at column 8.
      Fail(line, static_cast<int>(std::min(row.size(), width)) + 1,
           "this row has " + std::to_string(row.size()) + " cells, the first row (line " +
               Text(firstRowLine_) + ") has " + std::to_string(width) + ": every row of a design is as wide");
    }
    rows_.push_back(std::move(row));
  }

  // Checks what only the whole text can show, then builds the grid. The rows come first, because
  // the later checks use firstRowLine_ and the grid's width is read from the first row. Row has
  // already made sure that all rows are equally wide.
  DesignFile Finish() {
    if (rows_.empty()) Fail(lastLine_, 1, "no grid: a design needs rows of cells after its header");
    if (titleLine_ == 0) Fail(1, 1, "no title: the header needs a line 'title: ...' before the grid");
    if (startLine_ == 0) Fail(firstRowLine_, 1, "no start cell: a design needs one 'S'");
    if (bonusCells_ == 0) Fail(firstRowLine_, 1, "no bonus wall: a design needs at least one 'x'");
    LevelGrid grid(static_cast<int>(rows_.size()), static_cast<int>(rows_.front().size()));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      for (std::size_t c = 0; c < rows_[r].size(); ++c)
        grid.Set(static_cast<int>(r), static_cast<int>(c), rows_[r][c]);
    }
    design_.grid = std::move(grid);
    return std::move(design_);
  }

  std::string_view text_;
  const std::string& name_;
  DesignFile design_;
  std::vector<std::vector<std::int32_t>> rows_;
  int lastLine_ = 1;
  int titleLine_ = 0;
  int authorLine_ = 0;
  int firstRowLine_ = 0;
  int blankInGrid_ = 0;  // an empty line after the first row, refused when a row follows it
  int startLine_ = 0;
  int startColumn_ = 0;
  int bonusCells_ = 0;
};

}  // namespace

// A line of 0 leaves the position out of the message, for problems that belong to no place in the
// text. The base is built before file_, so the name is still whole when the message uses it.
DesignError::DesignError(std::string file, int line, int column, const std::string& problem)
    : engine::Error(file + (line > 0 ? ":" + Text(line) + ":" + Text(column) : std::string()) + ": " +
                    problem),
      file_(std::move(file)),
      line_(line),
      column_(column),
      problem_(problem) {}

// An empty result means that the value is fine.
std::string DesignHeaderValueProblem(std::string_view value) {
  const auto problem = HeaderValueProblem(value);
  return problem ? problem->what : std::string();
}

// Gives '\0' for a code outside the legend, which WriteDesign turns into a refusal. Negative codes
// are ruled out before the cast to an unsigned index.
char DesignCellCharacter(std::int32_t code) {
  return code >= 0 && code < static_cast<std::int32_t>(Legend.size()) ? Legend[static_cast<std::size_t>(code)]
                                                                      : '\0';
}

// The inverse of DesignCellCharacter: the code is the character's index in Legend, so 'S' gives 1
// and an unknown character -1.
std::int32_t DesignCellCode(char character) {
  const std::size_t at = Legend.find(character);
  return at == std::string_view::npos ? -1 : static_cast<std::int32_t>(at);
}

DesignFile ParseDesign(std::string_view text, const std::string& name) {
  return Parser(text, name).Parse();
}

// Turns each way a read can fail into an error that names the file. A missing file gets its own
// error type; the others are DesignErrors.
DesignFile ReadDesignFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  engine::RegularFile in(path, MaxDesignFileBytes);
  if (in.status() == engine::RegularFile::Status::Missing)
    throw engine::FileNotFound(name, name + ": no such design file");
  if (in.status() == engine::RegularFile::Status::TooLarge)
    throw DesignError(name, 1, 1, "a design file may have at most " + FileLimitText());
  std::string text;
  if (!in.ReadAll(text)) {
    // Asked again because the status can also be TooLarge after a failed read; the message is then
    // the same as above.
    if (in.status() == engine::RegularFile::Status::TooLarge)
      throw DesignError(name, 1, 1, "a design file may have at most " + FileLimitText());
    throw DesignError(name, 0, 0, in.problem());
  }
  return ParseDesign(text, name);
}

// Builds the whole text in memory and returns it only if each check passes, so a refusal leaves
// nothing half written. EncodeDesign calls it just for these checks, and DecodeDesign parses its
// result.
std::string WriteDesign(const DesignFile& design) {
  const auto refuse = [](const std::string& what) {
    throw engine::Error("this design cannot be written: " + what);
  };
  for (const auto& [key, value, required] :
       {std::tuple<const char*, const std::string&, bool>{"title", design.title, true},
        {"author", design.author, false}}) {
    // An empty author is left out altogether, because the parser would refuse an author line
    // without a value.
    if (!required && value.empty()) continue;
    if (auto problem = HeaderValueProblem(value)) refuse(std::string("the ") + key + " " + problem->what);
  }
  const LevelGrid& grid = design.grid;
  if (grid.rows() < 1 || grid.columns() < 1) refuse("the grid is empty");
  if (grid.rows() > MaxDesignRows || grid.columns() > MaxDesignColumns) {
    refuse("the grid is " + Text(grid.rows()) + " x " + Text(grid.columns()) + ", more than the " +
           Text(MaxDesignRows) + " x " + Text(MaxDesignColumns) + " a design may have");
  }
  std::string out;
  // One more per row for its line break, and some room for the header; a long title merely makes
  // the string grow.
  out.reserve(static_cast<std::size_t>(grid.rows()) * static_cast<std::size_t>(grid.columns() + 1) + 256);
  out += "# A Rollbridge level. Row 0 first, +x down the file; column 0 first, +z along the line.\n";
  out += "# . empty  S start  o material  ~ gap  1 2 3 walls of sectors 1 to 3  x bonus wall\n";
  out += "title: " + design.title + "\n";
  if (!design.author.empty()) out += "author: " + design.author + "\n";
  // The parser accepts this blank line because no row has come yet.
  out += "\n";
  int starts = 0;
  int bonus = 0;
  for (int r = 0; r < grid.rows(); ++r) {
    for (int c = 0; c < grid.columns(); ++c) {
      const std::int32_t code = grid(r, c);
      const char ch = DesignCellCharacter(code);
      if (ch == '\0') {
        refuse("the cell at row " + Text(r) + ", column " + Text(c) + " holds the code " +
               std::to_string(code) + ", which has no character (codes 0 to 7 have)");
      }
      // A comparison adds 1 when true, so these count the cells.
      starts += code == StartCell;
      bonus += code == BonusCell;
      out += ch;
    }
    out += '\n';
  }
  if (starts != 1) refuse("it has " + Text(starts) + " start cells; a design has exactly one");
  if (bonus == 0) refuse("it has no bonus wall");
  // Checked last, on the finished text, since the title and author add to the size. It is the
  // parser's own limit, so what is written here can be read back.
  if (out.size() > MaxDesignFileBytes) refuse("its file would be larger than " + FileLimitText());
  return out;
}
