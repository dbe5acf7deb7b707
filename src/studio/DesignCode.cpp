/*
 * Packs a design into bytes, appends a checksum and spells the result in a 64-character alphabet;
 * decoding runs the same steps backwards. The bytes are version, rows, columns, title, author,
 * runs of cell symbols, then the sum. Both directions must agree on this order and on what lies
 * above row 0. Decoding checks the sum before it reads a field, then sends the rebuilt design
 * through WriteDesign and ParseDesign, so the file format's rules decide what is accepted.
 */
#include "studio/DesignCode.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::uint8_t Version = 1;
// A cell's symbol: the cell above repeated, or 1 + its code.
constexpr std::uint8_t SameAsAbove = 0;
constexpr const char* CutShort = "the design code is cut short (the link was cut, or characters are missing)";

// Takes a size because the decoder sums only the bytes before the stored checksum, while the
// encoder sums all it has so far.
std::uint32_t Checksum(const std::vector<std::uint8_t>& bytes, std::size_t size) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i)
    h = (h ^ bytes[i]) * 16777619u;
  return h;
}

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC 0x02.
// Numbers below 128 take one byte.
void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t n) {
  while (n >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(n | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(n));
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
  PutNumber(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

// Reads front to back up to `end`, which the decoder sets at the checksum, so the sum is not taken
// for cells. It keeps a reference, so the bytes must outlive it.
class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& bytes, std::size_t end) : bytes_(bytes), end_(end) {}
  bool done() const { return at_ >= end_; }
  std::uint8_t Byte() {
    if (done()) throw DesignCodeError(CutShort);
    return bytes_[at_++];
  }
  std::uint64_t Number(std::uint64_t most, const char* what) {
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t b = Byte();
      // Nine bytes carry 63 bits; a tenth is refused before its shift could pass the width of n.
      if (shift > 56) throw DesignCodeError(std::string("the design code's ") + what + " is damaged");
      n |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    if (n > most) throw DesignCodeError(std::string("the design code's ") + what + " is damaged");
    return n;
  }
  std::string Text(const char* what) {
    // A UTF-8 character takes at most 4 bytes, so this bound in bytes admits any title of the
    // permitted length.
    const auto n = static_cast<std::size_t>(Number(4 * MaxHeaderValueChars, what));
    // Compared by subtraction: at_ never passes end_, so the difference cannot wrap.
    if (end_ - at_ < n) throw DesignCodeError(CutShort);
    std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return s;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t end_;
  std::size_t at_ = 0;
};

}  // namespace

std::string EncodeDesign(const DesignFile& design) {
  WriteDesign(design);  // refuses what no file could hold, with its reason
  const LevelGrid& grid = design.grid;
  std::vector<std::uint8_t> bytes{Version};
  PutNumber(bytes, static_cast<std::uint64_t>(grid.rows()));
  PutNumber(bytes, static_cast<std::uint64_t>(grid.columns()));
  PutText(bytes, design.title);
  PutText(bytes, design.author);
  // Runs of one symbol: the symbol in the low four bits, the run's length less one above them
  // while it fits, else 15 there and the rest of the length as a number after it.
  std::uint8_t symbol = 0;
  std::uint64_t run = 0;
  const auto flush = [&] {
    if (run == 0) return;
    // Symbol 3 for 15 cells is the byte 0xE3; for 20 cells it is 0xF3 followed by 4.
    if (run <= 15) {
      bytes.push_back(static_cast<std::uint8_t>(symbol | ((run - 1) << 4)));
    } else {
      bytes.push_back(static_cast<std::uint8_t>(symbol | 0xF0));
      PutNumber(bytes, run - 16);
    }
  };
  for (int r = 0; r < grid.rows(); ++r) {
    for (int c = 0; c < grid.columns(); ++c) {
      const std::int32_t above = r > 0 ? grid(r - 1, c) : EmptyCell;
      // WriteDesign has let through only codes 0 to 7, so the symbols are 0 to 8 and fit in four
      // bits. An empty cell in row 0 counts as the same as above.
      const auto s = static_cast<std::uint8_t>(grid(r, c) == above ? SameAsAbove : grid(r, c) + 1);
      if (s != symbol || run == 0) {
        flush();
        symbol = s;
        run = 0;
      }
      ++run;
    }
  }
  flush();
  const std::uint32_t sum = Checksum(bytes, bytes.size());
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<std::uint8_t>(sum >> (8 * i)));

  std::string code;
  code.reserve((bytes.size() * 4 + 2) / 3);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    // A last group of n bytes is filled up with zero bits and gives n + 1 characters: 1 byte gives
    // 2, 2 bytes give 3.
    for (std::size_t k = 0; k < 3; ++k)
      v = (v << 8) | (k < n ? bytes[i + k] : 0u);
    for (std::size_t k = 0; k <= n; ++k)
      code += Alphabet[(v >> (18 - 6 * k)) & 0x3F];
  }
  return code;
}

DesignFile DecodeDesign(std::string_view code) {
  if (code.empty()) throw DesignCodeError("the design code is empty");
  if (code.size() > MaxDesignCodeChars)
    throw DesignCodeError("the design code has " + std::to_string(code.size()) +
                          " characters, more than the " + std::to_string(MaxDesignCodeChars) +
                          " a design needs");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(code.size() * 3 / 4);
  std::uint32_t v = 0;
  int bits = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const std::size_t d = Alphabet.find(code[i]);
    if (d == std::string_view::npos) {
      throw DesignCodeError("the design code holds " + engine::QuoteValue(code.substr(i, 1)) +
                            " at character " + std::to_string(i + 1) + ", which no design code has");
    }
    v = (v << 6) | static_cast<std::uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(v >> bits));
      // Drops the bits just stored; 4, 2 or 0 remain for the next byte.
      v &= (1u << bits) - 1;
    }
  }
  // One character past a multiple of four adds 6 bits, too few for a byte, so no encoded design
  // has that length. Five bytes are a version and the checksum.
  if (code.size() % 4 == 1 || bytes.size() < 5) throw DesignCodeError(CutShort);
  const std::size_t body = bytes.size() - 4;
  std::uint32_t sum = 0;
  for (int i = 0; i < 4; ++i)
    sum |= static_cast<std::uint32_t>(bytes[body + static_cast<std::size_t>(i)]) << (8 * i);
  if (sum != Checksum(bytes, body))
    throw DesignCodeError(
        "the design code is damaged: its checksum does not match (a character changed, "
        "or the link was cut)");

  Reader in(bytes, body);
  if (const std::uint8_t version = in.Byte(); version != Version)
    throw DesignCodeError("the design code is of version " + std::to_string(version) +
                          "; this game reads version " + std::to_string(Version));
  const auto rows = static_cast<int>(in.Number(MaxDesignRows, "row count"));
  const auto columns = static_cast<int>(in.Number(MaxDesignColumns, "column count"));
  if (rows < 1 || columns < 1) throw DesignCodeError("the design code's grid is empty");
  DesignFile design;
  design.title = in.Text("title");
  design.author = in.Text("author");
  design.grid = LevelGrid(rows, columns);
  const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  std::size_t at = 0;
  while (!in.done()) {
    const std::uint8_t b = in.Byte();
    const std::uint8_t symbol = b & 0x0F;
    if (symbol > BonusCell + 1) throw DesignCodeError("the design code holds a cell it cannot mean");
    std::uint64_t run = (b >> 4) + 1u;
    // A high half of 15 gives 16 here and means that the rest of the length follows.
    if (run == 16) run += in.Number(cells, "run of cells");
    // Compared with the cells left, so that the loop below never writes outside the grid.
    if (run > cells - at) throw DesignCodeError("the design code holds more cells than its grid");
    for (; run > 0; --run, ++at) {
      const int r = static_cast<int>(at / static_cast<std::size_t>(columns));
      const int c = static_cast<int>(at % static_cast<std::size_t>(columns));
      // Already set, since the cells are filled row by row.
      const std::int32_t above = r > 0 ? design.grid(r - 1, c) : EmptyCell;
      design.grid.Set(r, c, symbol == SameAsAbove ? above : symbol - 1);
    }
  }
  if (at != cells) throw DesignCodeError("the design code holds fewer cells than its grid");
  // The rules a design file is held to: its header values, one start, a bonus wall.
  try {
    return ParseDesign(WriteDesign(design), "the design code");
  } catch (const engine::Error& e) {
    throw DesignCodeError(std::string("the design code holds no playable design: ") + e.what());
  }
}
