/*
 * Builds the messages of the error types and escapes and shortens text that goes into messages.
 * QuoteValue and ShortenMessage share Escape, which picks the cut first and escapes afterwards, so
 * the limit counts input bytes and the result can be longer. Both compare the count it returns
 * with the input's size to see whether anything was cut.
 */
#include "engine/core/Errors.h"

namespace engine {

namespace {

// Escapes up to `most` bytes of `text` into `out`; returns how many bytes it took.
std::size_t Escape(std::string_view text, std::size_t most, bool quoted, std::string& out) {
  std::size_t taken = 0;
  // With most = 4 and "abcé" (5 bytes in UTF-8), text[4] is the second byte of é, so taken drops
  // to 3 and é is left out whole.
  if (text.size() > most) {
    taken = most;
    // Not in the middle of a character: back to the start of the one the cut falls in.
    while (taken > 0 && (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80)
      --taken;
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
        } else {
          out += static_cast<char>(c);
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
