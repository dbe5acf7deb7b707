#include "rivals/NameGenerator.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <memory>
#include <set>

#include "common/ResourceLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Random.h"

namespace {

constexpr const char* NameList = "Util/EnemyNames";

// Letter case by Unicode's simple case mappings, the same on every device (the C.UTF-8 locale's,
// which glibc and the browser's libc both hold), so that a seeded run hands out the same names
// everywhere. Without that locale, ASCII letters only.
locale_t CaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t ChangeCase(char32_t c, bool upper) {
  if (const locale_t l = CaseLocale(); l != static_cast<locale_t>(nullptr)) {
    const auto w = static_cast<wint_t>(c);
    return static_cast<char32_t>(upper ? towupper_l(w, l) : towlower_l(w, l));
  }
  if (upper && c >= U'a' && c <= U'z') return c - U'a' + U'A';
  if (!upper && c >= U'A' && c <= U'Z') return c - U'A' + U'a';
  return c;
}

// One character of `s` from `i`: its code point and its length in bytes. A byte that starts no
// well-formed UTF-8 sequence is a character of its own, kept as it is (`valid` false).
struct Character {
  char32_t code = 0;
  std::size_t length = 1;
  bool valid = false;
};

Character Decode(const std::string& s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t n = 0;
  char32_t code = 0;
  char32_t least = 0;
  if ((lead & 0xE0u) == 0xC0u) {
    n = 2, code = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0u) == 0xE0u) {
    n = 3, code = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8u) == 0xF0u) {
    n = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  if (i + n > s.size()) return {};
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0u) != 0x80u) return {};
    code = (code << 6) | (b & 0x3Fu);
  }
  // Overlong forms, surrogates and values past Unicode are no characters.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, n, true};
}

void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0u | (c >> 6));
    out += static_cast<char>(0x80u | (c & 0x3Fu));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0u | (c >> 12));
    out += static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
    out += static_cast<char>(0x80u | (c & 0x3Fu));
  } else {
    out += static_cast<char>(0xF0u | (c >> 18));
    out += static_cast<char>(0x80u | ((c >> 12) & 0x3Fu));
    out += static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
    out += static_cast<char>(0x80u | (c & 0x3Fu));
  }
}

// `name` with the case of each character changed by `upper(position)` (true: upper, false:
// lower), positions counting characters.
template <class Choose>
std::string Recase(const std::string& name, Choose upper) {
  std::string out;
  out.reserve(name.size());
  std::size_t position = 0;
  for (std::size_t i = 0; i < name.size();) {
    const Character c = Decode(name, i);
    if (c.valid) {
      const char32_t changed = ChangeCase(c.code, upper(position));
      // A mapping that left Unicode (none does) keeps the character as written.
      if (changed <= 0x10FFFF && (changed < 0xD800 || changed > 0xDFFF)) {
        Encode(changed, out);
      } else {
        out.append(name, i, c.length);
      }
    } else {
      out += name[i];
    }
    i += c.length;
    ++position;
  }
  return out;
}

}  // namespace

NameGenerator& NameGenerator::Instance() {
  static std::unique_ptr<NameGenerator> instance;
  if (!instance) instance = std::make_unique<NameGenerator>(ResourceLoader::LoadText(NameList));
  return *instance;
}

NameGenerator::NameGenerator(std::string_view text) {
  std::size_t start = 0;
  // A text that ends in a line feed leaves an empty last entry: "A\nB\n" gives "A", "B" and "".
  // The entry stays in names_ but is not counted or handed out.
  while (true) {
    const std::size_t end = text.find('\n', start);
    names_.emplace_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::set<std::string> distinct;
  for (const auto& n : names_) {
    if (!n.empty()) distinct.insert(n);
  }
  distinct_ = distinct.size();
}

std::vector<std::string> NameGenerator::GetRandomEnemyNames(int count) {
  return GetRandomEnemyNames(count, engine::Engine::Get().random());
}

std::vector<std::string> NameGenerator::GetRandomEnemyNames(int count, engine::Random& random) const {
  // More than the list holds would draw for ever.
  if (count < 0 || static_cast<std::size_t>(count) > distinct_)
    throw engine::ArgumentOutOfRange("count", count);
  std::set<std::string> taken;
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(count));
  const int size = static_cast<int>(names_.size());
  for (int i = 0; i < count; ++i) {
    std::string entry;
    // An entry listed twice is twice as likely to be drawn, yet is handed out once.
    do {
      entry = names_[static_cast<std::size_t>(random.Range(0, size))];
    } while (entry.empty() || taken.count(entry) > 0);
    taken.insert(entry);
    result.push_back(std::move(entry));
  }
  for (auto& name : result) {
    name = FormatEnemyName(name, random.Range(0, 10));
    // Spaces go after the case is set, so they still use up a position: "ab cd" with draw 0
    // becomes "Ab cD", then "AbcD".
    std::erase(name, ' ');
  }
  return result;
}

std::string NameGenerator::FormatEnemyName(const std::string& name, int draw) {
  if (draw == 0) return Recase(name, [](std::size_t position) { return position % 2 == 0; });
  if (draw == 1) return Recase(name, [](std::size_t) { return true; });
  if (draw >= 6) return Recase(name, [](std::size_t) { return false; });
  return name;
}
