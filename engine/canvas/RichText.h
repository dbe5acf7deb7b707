#pragma once

// The rich-text subset of text labels: <b>…</b>, <i>…</i>, <size=N>…</size> (N pixels) and
// <color=#RRGGBB>…</color> or #RRGGBBAA. Tags nest. A tag that is malformed, unknown, or not
// closed in the right order stays in the text as it was written.
//
// A colour tag replaces the red, green and blue of the label's colour; its alpha is multiplied by
// the label's, so fading a label fades its coloured parts with it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct TextStyle {
  float size = 14.0f;
  Color color = Color::White();
  bool bold = false;
  bool italic = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A stretch of text in one style. Line breaks stay inside the text.
struct TextRun {
  std::string text;
  float size = 14.0f;
  Color color = Color::White();
  bool bold = false;
  bool italic = false;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The runs of `text` from `base` on; neighbouring runs of the same style are merged and empty
// ones dropped. With `rich` off the whole text is one run, tags and all.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool rich = true);

// The text without its valid tags: what a reader sees.
std::string PlainText(std::string_view text, bool rich = true);

}  // namespace engine
