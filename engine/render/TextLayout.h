#pragma once

// Lays styled text out in a box: lines broken at '\n' and, when wrapping, at spaces; aligned
// horizontally and vertically; glyphs placed with the font's advances and kerning. Units are
// whatever the box is in (screen pixels for the canvas, label units for 3D text); y is up.

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

class FontAtlas;

struct StyledRun {
  std::string text;  // UTF-8
  float size = 14.0f;
  Color color{1, 1, 1, 1};
  bool bold = false;
  bool italic = false;  // drawn slanted
};

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Upper, Middle, Lower };

struct TextBlock {
  std::vector<StyledRun> runs;
  Rect box;  // x, y: bottom left
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Upper;
  bool wrap = false;         // break lines wider than the box at spaces
  float lineSpacing = 1.0f;  // times the font's line height
  // Leave out lines that do not fit in the box's height (the first line always stays).
  bool truncate = false;
  // Text that would not fit the box at its sizes is laid out smaller, every run alike, at the
  // largest scale at which it fits in width and height; text that fits keeps its sizes.
  bool shrinkToFit = false;
};

struct GlyphQuad {
  Vec2 min{0.0f}, max{0.0f};            // the quad, y up
  Vec2 atlasMin{0.0f}, atlasMax{0.0f};  // atlas pixels of its top left and bottom right
  Color color;
  bool thicken = false;  // a bold glyph drawn from the regular face
  float slant = 0.0f;    // x shift per unit of height above the baseline (italic)
  float baseline = 0.0f;
  // The corners: bottom left, bottom right, top right, top left (slanted when italic).
  void Corners(Vec2 out[4]) const;
};

struct TextLayoutResult {
  std::vector<GlyphQuad> glyphs;
  Vec2 size{0.0f};  // widest line, total height
  int lines = 0;
  float scale = 1.0f;  // what shrinking to fit applied to the runs' sizes
};

TextLayoutResult LayoutText(FontAtlas& atlas, const TextBlock& block);

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace engine
