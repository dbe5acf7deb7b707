/*
 * Turns a string with b, i, size and color tags into runs of evenly styled text. Tokenise cuts the
 * string into text and well-formed tags and pairs the tags; ParseRichText then walks the tokens
 * with a stack of styles, and Append joins neighbours of equal style. Markup that is malformed or
 * has no partner stays as visible text.
 */
#include "engine/canvas/RichText.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace engine {

namespace {

enum class Tag { Bold, Italic, Size, Color };

// The text views point into the string being parsed, so tokens must not outlive it; Append copies
// the characters into the runs.
struct Token {
  enum Kind { Text, Open, Close } kind = Text;
  Tag tag = Tag::Bold;
  std::string_view text;  // as written, for text and for tags that turn out literal
  float size = 0.0f;
  Color color;
  bool matched = false;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseHexColor(std::string_view v) {
  if (v.size() != 7 && v.size() != 9) return std::nullopt;
  if (v[0] != '#') return std::nullopt;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Runs three times for "#RRGGBB" and four with an alpha pair; without one, alpha keeps its 1.
  // "#FF8000" gives 1, 128/255 and 0.
  for (std::size_t i = 0; i * 2 + 1 < v.size(); ++i) {
    const int hi = HexDigit(v[1 + i * 2]);
    const int lo = HexDigit(v[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

std::optional<float> ParseSize(std::string_view v) {
  // The first character is checked because from_chars would also take "-5", "inf" or "nan".
  if (v.empty() || !((v[0] >= '0' && v[0] <= '9') || v[0] == '.')) return std::nullopt;
  float out = 0.0f;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out, std::chars_format::fixed);
  // The whole value must be used up, which refuses "12px", and "1e3" too, since the fixed format
  // stops at the e.
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

// The tag written between '<' and '>', if it is one of ours.
std::optional<Token> ParseTag(std::string_view inside) {
  // Names are matched exactly, so "<B>" and "<b >" are not tags. A size or color tag with a bad
  // value is none either.
  Token t;
  if (!inside.empty() && inside[0] == '/') {
    t.kind = Token::Close;
    inside.remove_prefix(1);
    if (inside == "b")
      t.tag = Tag::Bold;
    else if (inside == "i")
      t.tag = Tag::Italic;
    else if (inside == "size")
      t.tag = Tag::Size;
    else if (inside == "color")
      t.tag = Tag::Color;
    else
      return std::nullopt;
    return t;
  }
  t.kind = Token::Open;
  if (inside == "b") {
    t.tag = Tag::Bold;
  } else if (inside == "i") {
    t.tag = Tag::Italic;
  } else if (inside.starts_with("size=")) {
    const auto size = ParseSize(inside.substr(5));
    if (!size) return std::nullopt;
    t.tag = Tag::Size;
    t.size = *size;
  } else if (inside.starts_with("color=")) {
    const auto color = ParseHexColor(inside.substr(6));
    if (!color) return std::nullopt;
    t.tag = Tag::Color;
    t.color = *color;
  } else {
    return std::nullopt;
  }
  return t;
}

std::vector<Token> Tokenise(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t textStart = 0;
  auto flushText = [&](std::size_t end) {
    if (end <= textStart) return;
    Token t;
    t.text = text.substr(textStart, end - textStart);
    tokens.push_back(t);
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        if (auto tag = ParseTag(text.substr(i + 1, close - i - 1))) {
          flushText(i);
          tag->text = text.substr(i, close - i + 1);
          tokens.push_back(*tag);
          i = close + 1;
          textStart = i;
          continue;
        }
      }
    }
    // Moves on by one character only, so in "a < b <i>" the failed try from the first '<' does not
    // swallow the real tag.
    ++i;
  }
  flushText(text.size());
  // Pair tags like brackets; whatever finds no partner is literal text.
  std::vector<std::size_t> open;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    Token& t = tokens[k];
    if (t.kind == Token::Open) {
      // A closing tag can match only the innermost open one. In "<b><i>x</b></i>" the "</b>" meets
      // the open i and stays literal, "</i>" then pairs with "<i>", and "<b>" is left without a
      // partner.
      open.push_back(k);
    } else if (t.kind == Token::Close && !open.empty() && tokens[open.back()].tag == t.tag) {
      tokens[open.back()].matched = true;
      t.matched = true;
      open.pop_back();
    }
  }
  return tokens;
}

void Append(std::vector<TextRun>& runs, std::string_view text, const TextStyle& s) {
  if (text.empty()) return;
  if (!runs.empty()) {
    TextRun& last = runs.back();
    // Joins text split by tags that changed nothing: "a<b></b>b" becomes the single run "ab".
    if (last.size == s.size && last.color == s.color && last.bold == s.bold && last.italic == s.italic) {
      last.text.append(text);
      return;
    }
  }
  runs.push_back({std::string(text), s.size, s.color, s.bold, s.italic});
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool rich) {
  std::vector<TextRun> runs;
  if (!rich) {
    Append(runs, text, base);
    return runs;
  }
  std::vector<TextStyle> styles{base};
  for (const Token& t : Tokenise(text)) {
    if (t.kind == Token::Text || !t.matched) {
      Append(runs, t.text, styles.back());
    } else if (t.kind == Token::Close) {
      // Matched tags nest, so each pop has its own push and the base style stays at the bottom.
      styles.pop_back();
    } else {
      TextStyle s = styles.back();
      switch (t.tag) {
        case Tag::Bold:
          s.bold = true;
          break;
        case Tag::Italic:
          s.italic = true;
          break;
        case Tag::Size:
          // An absolute size that replaces the outer one and is not scaled by it.
          s.size = t.size;
          break;
        case Tag::Color:
          // The base alpha is kept as a factor so that fading the label fades coloured parts too:
          // 0.5 in the tag and 0.5 in the base give 0.25. An outer color tag's alpha does not
          // count.
          s.color = Color(t.color.r, t.color.g, t.color.b, t.color.a * base.color.a);
          break;
      }
      styles.push_back(s);
    }
  }
  return runs;
}

std::string PlainText(std::string_view text, bool rich) {
  std::string out;
  // Goes through the same parser, so it drops exactly the tags that ParseRichText treats as
  // markup; the styles are not used.
  for (const TextRun& r : ParseRichText(text, TextStyle{}, rich))
    out += r.text;
  return out;
}

}  // namespace engine
