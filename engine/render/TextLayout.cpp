/*
 * Turns styled runs into positioned glyph quads. LayoutText lays the block out at its given sizes
 * and, when shrinking is asked for and the result overflows, repeats the whole layout at smaller
 * scales. Each pass of LayoutAtSize flattens the runs into one list of code points, breaks it into
 * lines, measures them, then places the glyphs from the top line down. Measuring and placing share
 * the same advance function, so alignment agrees with where the glyphs land.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cstdint>

#include "engine/render/FontAtlas.h"

namespace engine {

// The lead byte tells how many continuation bytes follow, each adding six bits: C3 A9 gives 3,
// then 3 << 6 | 0x29 = U+00E9. A bad sequence consumes only its first byte, so decoding resumes at
// the next one; a three-byte character cut after two bytes yields two U+FFFD.
std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    // The index of the last continuation byte must lie inside the text, so the loop below cannot
    // read past its end.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Shears the quad about the baseline: with a slant of 0.2, a top edge 10 above it moves 2 to the
// right and a bottom edge 2 below it moves 0.4 to the left.
void GlyphQuad::Corners(Vec2 out[4]) const {
  const float low = slant * (min.y - baseline), high = slant * (max.y - baseline);
  out[0] = Vec2(min.x + low, min.y);
  out[1] = Vec2(max.x + low, min.y);
  out[2] = Vec2(max.x + high, max.y);
  out[3] = Vec2(min.x + high, max.y);
}

namespace {

constexpr float ItalicSlant = 0.2f;

struct Item {
  char32_t cp;
  std::size_t run;
};

// A half-open range of items; the '\n' or the space a line was broken at belongs to no line.
struct Line {
  std::size_t begin, end;  // items
  std::size_t run;         // the run that gives an empty line its height
};

}  // namespace

namespace {

TextLayoutResult LayoutAtSize(FontAtlas& atlas, const TextBlock& block);

bool Fits(const TextLayoutResult& r, const Rect& box) {
  constexpr float Slack = 1e-3f;  // sums of advances are not exact
  return r.size.x <= box.width * (1.0f + Slack) && r.size.y <= box.height * (1.0f + Slack);
}

}  // namespace

// Shrinking needs a box with both sides positive, as the scale is a quotient of box and text size.
// Text of 200 × 20 in a box of 100 × 30 starts at min(0.5, 1.5) = 0.5.
TextLayoutResult LayoutText(FontAtlas& atlas, const TextBlock& block) {
  TextLayoutResult result = LayoutAtSize(atlas, block);
  if (!block.shrinkToFit || Fits(result, block.box) || !(block.box.width > 0.0f) ||
      !(block.box.height > 0.0f))
    return result;
  auto at = [&](float scale) {
    TextBlock smaller = block;
    for (StyledRun& run : smaller.runs)
      run.size *= scale;
    return LayoutAtSize(atlas, smaller);
  };
  // Advances, kerning and line heights all scale with the size, so text that keeps its lines fits
  // exactly at this scale.
  float scale = std::min(result.size.x > 0.0f ? block.box.width / result.size.x : 1.0f,
                         result.size.y > 0.0f ? block.box.height / result.size.y : 1.0f);
  result = at(scale);
  // Wrapping can change at the new size, so the first estimate may still overflow. After 16 steps
  // the last layout is kept even if it does not fit.
  for (int attempt = 0; attempt < 16 && !Fits(result, block.box); ++attempt) {
    scale *= 0.9f;
    result = at(scale);
  }
  // Wrapped text breaks into fewer lines when smaller, so it may fit at a larger scale still.
  if (block.wrap) {
    // Full size is known not to fit, so it is the upper bound of the bisection. The result is
    // replaced only by a layout that fits.
    float tooLarge = 1.0f;
    for (int step = 0; step < 12; ++step) {
      const float mid = 0.5f * (scale + tooLarge);
      TextLayoutResult tried = at(mid);
      if (Fits(tried, block.box)) {
        scale = mid;
        result = std::move(tried);
      } else {
        tooLarge = mid;
      }
    }
  }
  result.scale = scale;
  return result;
}

namespace {

// Without runs there are no lines; with runs whose text is empty there is one empty line, which
// still has a height.
TextLayoutResult LayoutAtSize(FontAtlas& atlas, const TextBlock& block) {
  TextLayoutResult result;
  if (block.runs.empty()) return result;
  std::vector<Item> items;
  for (std::size_t r = 0; r < block.runs.size(); ++r) {
    for (char32_t cp : DecodeUtf8(block.runs[r].text))
      items.push_back({cp, r});
  }
  auto style = [&](std::size_t i) -> const StyledRun& { return block.runs[items[i].run]; };
  auto advance = [&](std::size_t i) {
    const StyledRun& s = style(i);
    float a = atlas.GetGlyph(items[i].cp, s.bold).advance * s.size;
    // Kerning applies only between neighbours of the same run, since a pair from two runs may
    // differ in size or face.
    if (i + 1 < items.size() && items[i + 1].run == items[i].run)
      a += atlas.Kerning(items[i].cp, items[i + 1].cp, s.bold) * s.size;
    return a;
  };
  auto width = [&](std::size_t begin, std::size_t end) {
    while (end > begin && items[end - 1].cp == U' ')
      --end;  // trailing spaces do not count
    float w = 0.0f;
    for (std::size_t i = begin; i < end; ++i)
      w += advance(i);
    return w;
  };

  // Break into lines.
  std::vector<Line> lines;
  std::size_t start = 0;
  // Runs one step past the last item to close the final line, so text ending in '\n' gets an empty
  // line after it.
  for (std::size_t i = 0; i <= items.size(); ++i) {
    if (i == items.size() || items[i].cp == U'\n') {
      std::size_t lineStart = start;
      if (block.wrap && block.box.width > 0.0f) {
        std::size_t lastSpace = SIZE_MAX;
        std::size_t j = lineStart;
        while (j < i) {
          if (items[j].cp == U' ') lastSpace = j;
          // Asking for j > lineStart leaves at least one item on a line, so a box narrower than a
          // glyph cannot stall the loop. With room for 8 equal glyphs, "hello world" overflows at
          // 'r', breaks at the space and goes on with "world"; a word without a space breaks
          // before the item that overflowed.
          if (j > lineStart && width(lineStart, j + 1) > block.box.width) {
            const std::size_t breakAt = lastSpace != SIZE_MAX && lastSpace > lineStart ? lastSpace : j;
            lines.push_back({lineStart, breakAt, items[lineStart].run});
            lineStart = items[breakAt].cp == U' ' ? breakAt + 1 : breakAt;
            lastSpace = SIZE_MAX;
            j = lineStart;
            continue;
          }
          ++j;
        }
      }
      // An empty line takes its height from the run of its '\n', or from the last item's run at
      // the end of the text.
      const std::size_t run = i < items.size() ? items[i].run : (items.empty() ? 0 : items.back().run);
      lines.push_back({lineStart, i, lineStart < i ? items[lineStart].run : run});
      start = i + 1;
    }
  }

  struct Metrics {
    float ascent, height, width;
  };
  std::vector<Metrics> metrics;
  float total = 0.0f, widest = 0.0f;
  for (const Line& l : lines) {
    float ascent = 0.0f, height = 0.0f;
    auto take = [&](const StyledRun& s) {
      // The tallest style on the line sets its ascent and height, so mixed sizes share one
      // baseline.
      ascent = std::max(ascent, atlas.ascent(s.bold) * s.size);
      height = std::max(height, atlas.lineHeight(s.bold) * s.size * block.lineSpacing);
    };
    if (l.begin == l.end) take(block.runs[l.run]);
    for (std::size_t i = l.begin; i < l.end; ++i)
      take(style(i));
    const float w = width(l.begin, l.end);
    metrics.push_back({ascent, height, w});
    total += height;
    widest = std::max(widest, w);
  }

  const Rect& box = block.box;
  float top = box.y + box.height;
  // With y up, top is the upper edge of the first line: lines totalling 40 in a box from 0 to 100
  // start at 70 and end at 30.
  if (block.vertical == VerticalAlign::Middle) top = box.y + box.height * 0.5f + total * 0.5f;
  if (block.vertical == VerticalAlign::Lower) top = box.y + total;

  const bool faux = atlas.fauxBold();
  const float boxTop = box.y + box.height, tolerance = 0.5f;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    const Metrics& m = metrics[li];
    // A line left out still moves top down, so the remaining lines keep the places they had.
    if (block.truncate && li > 0 && (top > boxTop + tolerance || top - m.height < box.y - tolerance)) {
      top -= m.height;
      continue;
    }
    float x = box.x;
    if (block.horizontal == HorizontalAlign::Center) x = box.x + (box.width - m.width) * 0.5f;
    if (block.horizontal == HorizontalAlign::Right) x = box.x + box.width - m.width;
    const float baseline = top - m.ascent;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const StyledRun& s = style(i);
      const FontAtlas::Glyph& g = atlas.GetGlyph(items[i].cp, s.bold);
      if (g.hasBitmap) {
        GlyphQuad q;
        // Glyph offsets and sizes are per unit of font size; offset.y is the glyph's top edge
        // above the baseline.
        q.min = Vec2(x + g.offset.x * s.size, baseline + (g.offset.y - g.size.y) * s.size);
        q.max = Vec2(x + (g.offset.x + g.size.x) * s.size, baseline + g.offset.y * s.size);
        q.atlasMin = g.atlasMin;
        q.atlasMax = g.atlasMax;
        q.color = s.color;
        q.thicken = s.bold && faux;
        q.slant = s.italic ? ItalicSlant : 0.0f;
        q.baseline = baseline;
        result.glyphs.push_back(q);
      }
      // Glyphs without a bitmap make no quad but still take up their advance.
      x += advance(i);
    }
    top -= m.height;
  }
  // Measured over all lines, including those truncate left out.
  result.size = Vec2(widest, total);
  result.lines = static_cast<int>(lines.size());
  return result;
}

}  // namespace

}  // namespace engine
