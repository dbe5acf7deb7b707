#include "engine/resources/ContentJson.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace engine {

namespace {

using Json = nlohmann::json;

// Reads a whole text; each step answers false for anything it does not take, and the library then
// reads the text instead.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Read(Json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  // Deeper than this, the library's reader (which keeps its own stack) takes it.
  static constexpr int MaxDepth = 200;

  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
      ++p_;
  }

  bool Word(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    return true;
  }

  bool Value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        if (!Word("true")) return false;
        out = true;
        return true;
      case 'f':
        if (!Word("false")) return false;
        out = false;
        return true;
      case 'n':
        if (!Word("null")) return false;
        out = nullptr;
        return true;
      default:
        return Number(out);
    }
  }

  bool Object(Json& out, int depth) {
    if (depth > MaxDepth) return false;
    ++p_;
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    SkipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    std::string key;
    for (;;) {
      SkipSpace();
      if (p_ == end_ || *p_ != '"' || !String(key)) return false;
      SkipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      SkipSpace();
      // A repeated key takes the later value, as the library's reader does.
      if (!Value(members[key], depth)) return false;
      SkipSpace();
      if (p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
    }
  }

  bool Array(Json& out, int depth) {
    if (depth > MaxDepth) return false;
    ++p_;
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    items.reserve(4);  // most arrays are positions and colours: one allocation for them
    SkipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      SkipSpace();
      items.emplace_back();
      if (!Value(items.back(), depth)) return false;
      SkipSpace();
      if (p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
    }
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits after "\u".
  bool CodeUnit(unsigned& unit) {
    if (end_ - p_ < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = Hex(p_[i]);
      if (h < 0) return false;
      unit = unit * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }

  static void PutUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool String(std::string& out) {
    ++p_;
    out.clear();
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
             static_cast<unsigned char>(*p_) < 0x80)
        ++p_;
      out.append(run, static_cast<std::size_t>(p_ - run));
      if (p_ == end_) return false;
      if (*p_ == '"') {
        ++p_;
        return true;
      }
      // Control characters and bytes past ASCII are the library's to check and report.
      if (*p_ != '\\' || end_ - p_ < 2) return false;
      const char e = p_[1];
      p_ += 2;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned unit = 0;
          if (!CodeUnit(unit)) return false;
          if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            unsigned low = 0;
            if (!Word("\\u") || !CodeUnit(low) || low < 0xDC00 || low > 0xDFFF) return false;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          }
          PutUtf8(out, unit);
          break;
        }
        default:
          return false;
      }
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // Checked against JSON's grammar here, then converted as the library converts: an unsigned
  // number for a positive whole number, a signed one for a negative one, a double for the others
  // and for whole numbers out of their range.
  bool Number(Json& out) {
    const char* start = p_;
    bool whole = true;
    if (p_ != end_ && *p_ == '-') ++p_;
    if (p_ == end_ || !Digit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && Digit(*p_))
        ++p_;
    }
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_))
        ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_))
        ++p_;
    }
    // from_chars reads as strtod and strtoull do (correctly rounded, whole numbers exact) without
    // a locale or a copy; anything out of its range is the library's to read and report.
    if (whole) {
      if (*start == '-') {
        Json::number_integer_t v = 0;
        const auto [stop, ec] = std::from_chars(start, p_, v);
        if (ec == std::errc() && stop == p_) {
          out = v;
          return true;
        }
      } else {
        Json::number_unsigned_t v = 0;
        const auto [stop, ec] = std::from_chars(start, p_, v);
        if (ec == std::errc() && stop == p_) {
          out = v;
          return true;
        }
      }
    }
    double v = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto [stop, ec] = std::from_chars(start, p_, v);
    if (ec != std::errc() || stop != p_ || !std::isfinite(v)) return false;
#else
    // A C++ library without from_chars for doubles (the browser build's): strtod, as the library
    // reads them, over a copy that ends in a zero byte.
    constexpr std::size_t MaxNumberBytes = 64;
    const auto length = static_cast<std::size_t>(p_ - start);
    if (length >= MaxNumberBytes) return false;
    char token[MaxNumberBytes];
    std::memcpy(token, start, length);
    token[length] = '\0';
    errno = 0;
    char* stop = nullptr;
    v = std::strtod(token, &stop);
    if (errno != 0 || stop != token + length || !std::isfinite(v)) return false;
#endif
    out = v;
    return true;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

nlohmann::json ParseContentJson(std::string_view text) {
  Json out;
  if (QuickReader(text).Read(out)) return out;
  return Json::parse(text);
}

}  // namespace engine
