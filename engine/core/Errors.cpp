#include "engine/core/Errors.h"

namespace engine {

namespace {

// The length of the valid UTF-8 character that starts `text` at `i`, or 0 when the byte there starts
// none (a stray continuation byte, an overlong form, a surrogate, a character cut short).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = at(i);
  std::size_t length = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the byte after the first
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Escapes up to `most` bytes of `text` into `out`; returns how many bytes it took. What comes out
// is one line of valid UTF-8 whatever went in: control characters as \n, \t, \u0000, and each
// byte that is no part of a valid UTF-8 character as \xff.
std::size_t Escape(std::string_view text, std::size_t most, bool quoted, std::string& out) {
  std::size_t taken = 0;
  if (text.size() > most) {
    taken = most;
    // Not in the middle of a character: before the one the cut falls in, when it is one (stray
    // bytes are escaped one by one, so a cut between them is fine).
    std::size_t start = taken;
    while (start > 0 && taken - start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
      --start;
    if (start < taken && Utf8Length(text, start) > taken - start) taken = start;
  } else {
    taken = text.size();
  }
  static const char* const hexDigits = "0123456789abcdef";
  for (std::size_t i = 0; i < taken; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (quoted && (c == '"' || c == '\\')) {
          out += '\\';
          out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += hexDigits[c >> 4];
          out += hexDigits[c & 0xF];
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (const std::size_t length = Utf8Length(text.substr(0, taken), i); length > 0) {
          out.append(text.substr(i, length));
          i += length - 1;
        } else {
          out += "\\x";
          out += hexDigits[c >> 4];
          out += hexDigits[c & 0xF];
        }
    }
  }
  return taken;
}

}  // namespace

std::string QuoteValue(std::string_view value, std::size_t most) {
  std::string out = "\"";
  const std::size_t taken = Escape(value, most, true, out);
  out += "\"";
  if (taken < value.size()) {
    // The closing quote is already in place, so the dots go in just before it.
    out.insert(out.size() - 1, "...");
    out += " (" + std::to_string(value.size()) + " bytes)";
  }
  return out;
}

std::string EscapeText(std::string_view text) {
  std::string out;
  Escape(text, text.size(), false, out);
  return out;
}

std::string ShownName(std::string_view name, std::size_t plainMost) {
  if (name.size() <= plainMost) {
    std::string escaped;
    Escape(name, name.size(), true, escaped);
    if (escaped.size() == name.size()) return escaped;
  }
  return QuoteValue(name);
}

std::string ShortenMessage(std::string_view message, std::size_t most) {
  std::string out;
  const std::size_t taken = Escape(message, most, false, out);
  if (taken < message.size()) out += "...";
  return out;
}

// The base is initialized before the members, so the message reads parameter before it is moved
// from. KeyNotFound and ContentError rely on the same order.
ArgumentOutOfRange::ArgumentOutOfRange(std::string parameter, long long value)
    : Error("argument out of range: " + parameter + " = " + std::to_string(value)),
      parameter_(std::move(parameter)),
      value_(value) {}

FileNotFound::FileNotFound(std::string path, const std::string& message)
    : Error(message), path_(std::move(path)) {}

KeyNotFound::KeyNotFound(std::string key) : Error("key not found: " + key), key_(std::move(key)) {}

ContentError::ContentError(std::string file, std::string jsonPath, const std::string& problem)
    : Error(file + ": " + (jsonPath.empty() ? std::string("/") : jsonPath) + ": " + problem),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)) {}

}  // namespace engine
