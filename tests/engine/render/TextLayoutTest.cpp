/*
 * Lays out short texts with a real font and compares the resulting glyph boxes, line counts and
 * sizes with what the box, alignment, wrapping, truncation and shrinking settings demand. A
 * fixture gives each layout test its own glyph atlas, a helper builds a text block in a fixed box,
 * and another reduces the result to the rectangle around its glyphs. Expectations are ratios,
 * counts or tolerances because exact widths depend on the font. Two plain tests at the end cover
 * font files that cannot be used and UTF-8 decoding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextLayout.h"

namespace {

using engine::FontAtlas;
using engine::HorizontalAlign;
using engine::LayoutText;
using engine::TextBlock;
using engine::VerticalAlign;

class TextLayoutTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp and keeps the test body from running, so the bodies may
  // dereference the atlas without checking it although it stays null when no font is found.
  void SetUp() override {
    const auto file = engine::RenderSettings().ResolvedFontFile();
    if (file.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    atlas = std::make_unique<FontAtlas>(file);
  }

  struct Box {
    float left, right, bottom, top;
  };
  // Starts from an inverted box that each glyph widens. With no glyphs it stays inverted, left at
  // 1e9 and right at -1e9, so the result means something only for a layout that placed glyphs.
  static Box Bounds(const engine::TextLayoutResult& r) {
    Box b{1e9f, -1e9f, 1e9f, -1e9f};
    for (const auto& g : r.glyphs) {
      b.left = std::min(b.left, g.min.x);
      b.right = std::max(b.right, g.max.x);
      b.bottom = std::min(b.bottom, g.min.y);
      b.top = std::max(b.top, g.max.y);
    }
    return b;
  }
  // The box spans x 100 to 500 and y 200 to 500, with y growing upwards. Its origin is not zero,
  // so a layout that ignored the origin would miss the expected positions.
  TextBlock Block(const std::string& text, float size = 40.0f) {
    TextBlock b;
    b.runs = {{text, size, engine::Color::White(), false}};
    b.box = {100, 200, 400, 300};
    return b;
  }

  std::unique_ptr<FontAtlas> atlas;
};

TEST_F(TextLayoutTest, TextSitsInItsBoxAsAligned) {
  struct Case {
    HorizontalAlign h;
    VerticalAlign v;
    float wantX;  // 0 left edge, 0.5 centre, 1 right edge of the box, for the text's extent
    float wantY;  // likewise, 0 bottom, 1 top
  };
  const Case cases[] = {
      {.h = HorizontalAlign::Left, .v = VerticalAlign::Upper, .wantX = 0, .wantY = 1},
      {.h = HorizontalAlign::Center, .v = VerticalAlign::Upper, .wantX = 0.5f, .wantY = 1},
      {.h = HorizontalAlign::Right, .v = VerticalAlign::Upper, .wantX = 1, .wantY = 1},
      {.h = HorizontalAlign::Left, .v = VerticalAlign::Middle, .wantX = 0, .wantY = 0.5f},
      {.h = HorizontalAlign::Center, .v = VerticalAlign::Middle, .wantX = 0.5f, .wantY = 0.5f},
      {.h = HorizontalAlign::Right, .v = VerticalAlign::Lower, .wantX = 1, .wantY = 0},
  };
  for (const Case& c : cases) {
    TextBlock b = Block("Level 12");
    b.horizontal = c.h;
    b.vertical = c.v;
    const auto r = LayoutText(*atlas, b);
    // Eight characters give seven glyphs, because the space only advances the pen. The assertion
    // also guards Bounds against an empty result.
    ASSERT_EQ(r.glyphs.size(), 7u);
    const Box g = Bounds(r);
    const float tolerance = 40.0f * 0.2f;  // side bearings, descent and the fields' padding
    // Measures the text at the same place the alignment pins: its left edge, right edge or
    // midpoint. Centred text should have its midpoint at 100 + 400 * 0.5 = 300, and right-aligned
    // text its right edge at 500, both within 40 * 0.2 = 8 units.
    const float textX = c.wantX == 0 ? g.left : c.wantX == 1 ? g.right : (g.left + g.right) / 2;
    EXPECT_NEAR(textX, 100 + 400 * c.wantX, tolerance)
        << static_cast<int>(c.h) << "," << static_cast<int>(c.v);
    const float textY = c.wantY == 0 ? g.bottom : c.wantY == 1 ? g.top : (g.bottom + g.top) / 2;
    EXPECT_NEAR(textY, 200 + 300 * c.wantY, tolerance)
        << static_cast<int>(c.h) << "," << static_cast<int>(c.v);
  }
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWhenWrappingAtSpaces) {
  TextBlock b = Block("one two three four five six seven eight");
  b.box.width = 200;
  EXPECT_EQ(LayoutText(*atlas, b).lines, 1) << "without wrapping the line runs on";
  b.wrap = true;
  const auto wrapped = LayoutText(*atlas, b);
  EXPECT_GT(wrapped.lines, 2);
  EXPECT_LE(wrapped.size.x, 200.0f);
  const Box g = Bounds(wrapped);
  // The measured size excludes the margin around each glyph's quad, but Bounds includes it. The
  // margin is given at the atlas's raster size, so it is scaled to the 40-unit text before it is
  // added to the box's right edge at 300.
  EXPECT_LE(g.right, 100 + 200 + 40.0f * FontAtlas::Padding / FontAtlas::RasterSize)
      << "the fields' padding aside";

  // Two newlines in a row make an empty line that still counts, hence 4 lines. The three filled
  // lines have four glyphs each, hence 12; newlines produce none.
  const auto broken = LayoutText(*atlas, Block("x1.1\nx1.2\n\nx1.4"));
  EXPECT_EQ(broken.lines, 4);
  EXPECT_EQ(broken.glyphs.size(), 12u);

  // One word wider than the box breaks where it must.
  TextBlock word = Block("ABCDEFGHIJKLMNOP");
  word.box.width = 100;
  word.wrap = true;
  EXPECT_GT(LayoutText(*atlas, word).lines, 1);
}

TEST_F(TextLayoutTest, TruncationKeepsTheLinesThatFit) {
  TextBlock b = Block("first\nsecond\nthird");
  // Room for one and a half lines: the first fits and the second does not, whatever line height
  // the font has.
  b.box.height = 40.0f * atlas->lineHeight(false) * 1.5f;
  const auto all = LayoutText(*atlas, b);
  b.truncate = true;
  const auto cut = LayoutText(*atlas, b);
  // Without truncation all lines stay although they overflow the box: 5 + 6 + 5 = 16 glyphs.
  EXPECT_EQ(all.glyphs.size(), 16u);
  EXPECT_EQ(cut.glyphs.size(), 5u) << "only \"first\" fits";
  b.box.height = 1;
  EXPECT_EQ(LayoutText(*atlas, b).glyphs.size(), 5u) << "the first line always stays";
}

TEST_F(TextLayoutTest, SizesStylesAndRunsShapeTheText) {
  const float small = LayoutText(*atlas, Block("Coins", 20)).size.x;
  const float large = LayoutText(*atlas, Block("Coins", 40)).size.x;
  EXPECT_NEAR(large, small * 2, 0.01f);

  TextBlock bold = Block("Coins", 40);
  bold.runs[0].bold = true;
  EXPECT_GT(LayoutText(*atlas, bold).size.x, large) << "the bold face is wider";

  // Runs of different sizes share a line; the line is as tall as its largest run.
  TextBlock mixed = Block("");
  mixed.runs = {{"x", 20, engine::Color(1, 0, 0, 1), false}, {"4", 60, engine::Color(0, 1, 0, 1), false}};
  const auto r = LayoutText(*atlas, mixed);
  ASSERT_EQ(r.glyphs.size(), 2u);
  EXPECT_EQ(r.lines, 1);
  EXPECT_EQ(r.glyphs[0].color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(r.glyphs[1].color, engine::Color(0, 1, 0, 1));
  // The font sizes differ by a factor of three and a digit is taller than an x, so a factor of two
  // leaves room for the margins around the quads.
  EXPECT_GT(r.glyphs[1].max.y - r.glyphs[1].min.y, 2 * (r.glyphs[0].max.y - r.glyphs[0].min.y));
  EXPECT_NEAR(r.size.y, 60 * atlas->lineHeight(false), 0.01f);

  TextBlock italic = Block("I");
  italic.runs[0].italic = true;
  engine::Vec2 corners[4];
  LayoutText(*atlas, italic).glyphs[0].Corners(corners);
  EXPECT_GT(corners[3].x, corners[0].x) << "the top leans right";
}

// Shrinking to fit, over box widths from roomy to tight: text that fits keeps its size; text that
// does not is laid out at the largest scale at which it fits, in width and in height; runs of
// different sizes shrink alike; wrapped text shrinks until its lines fit the height.
TEST_F(TextLayoutTest, TextShrinksToFitItsBoxAndNoMore) {
  struct Case {
    const char* what;
    std::vector<engine::StyledRun> runs;
    float width, height;
    bool wrap;
  };
  const engine::Color white = engine::Color::White();
  const std::vector<engine::StyledRun> coins = {{"9,999,999", 44, white, true}};
  const std::vector<engine::StyledRun> place = {{"12", 55, white, true}, {"th", 40, white, true}};
  const Case cases[] = {
      {.what = "coins, roomy", .runs = coins, .width = 400, .height = 80, .wrap = false},
      {.what = "coins, just wide enough", .runs = coins, .width = 236, .height = 80, .wrap = false},
      {.what = "coins, a counter", .runs = coins, .width = 130, .height = 80, .wrap = false},
      {.what = "coins, a level box", .runs = coins, .width = 84, .height = 100, .wrap = false},
      {.what = "coins, a sliver", .runs = coins, .width = 12, .height = 80, .wrap = false},
      {.what = "coins, too low", .runs = coins, .width = 400, .height = 30, .wrap = false},
      {.what = "a place, narrow", .runs = place, .width = 60, .height = 80, .wrap = false},
      {.what = "words, wrapped",
       .runs = {{"one two three four five", 40, white}},
       .width = 150,
       .height = 90,
       .wrap = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBlock b;
    b.runs = c.runs;
    b.box = {100, 200, c.width, c.height};
    b.horizontal = HorizontalAlign::Center;
    b.vertical = VerticalAlign::Middle;
    b.wrap = c.wrap;
    const auto natural = LayoutText(*atlas, b);
    b.shrinkToFit = true;
    const auto fitted = LayoutText(*atlas, b);
    EXPECT_LE(fitted.size.x, c.width * 1.001f);
    EXPECT_LE(fitted.size.y, c.height * 1.001f);
    // Whether a case fits is taken from the unshrunk layout, not from the table, so the widths
    // need not match the font's exact metrics.
    const bool fits = natural.size.x <= c.width && natural.size.y <= c.height;
    if (fits) {
      EXPECT_EQ(fitted.scale, 1.0f);
      ASSERT_EQ(fitted.glyphs.size(), natural.glyphs.size());
      // The last glyph's corner depends on the advances before it and on the alignment, so
      // equality here shows that turning shrinking on left the placement alone.
      EXPECT_EQ(fitted.glyphs.back().max, natural.glyphs.back().max);
      continue;
    }
    EXPECT_LT(fitted.scale, 1.0f);
    if (!c.wrap) {
      // No smaller than needed: it touches the box on one side.
      EXPECT_GT(std::max(fitted.size.x / c.width, fitted.size.y / c.height), 0.999f);
      // Without wrapping the line breaks do not change, so the width shrinks in proportion to the
      // scale.
      EXPECT_NEAR(fitted.size.x, natural.size.x * fitted.scale, 0.01f);
    } else {
      // A smaller scale can move words to an earlier line, so the height of wrapped text falls in
      // jumps and cannot be expected to meet the box exactly. Filling nine tenths of it is enough.
      EXPECT_GT(fitted.size.y, c.height * 0.9f);
    }
    // The glyphs stay in the box across, the fields' padding aside.
    const Box g = Bounds(fitted);
    // 55 is the largest font size in the table, so this margin covers every case and is slightly
    // generous for the runs of 40 and 44.
    const float padding = 55.0f * fitted.scale * FontAtlas::Padding / FontAtlas::RasterSize;
    EXPECT_GE(g.left, 100 - padding);
    EXPECT_LE(g.right, 100 + c.width + padding);
  }
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedOnceIntoTheAtlas) {
  const auto v0 = atlas->version();
  LayoutText(*atlas, Block("abc"));
  const auto v1 = atlas->version();
  EXPECT_GT(v1, v0);
  // The same three letters in another order, and a space, must add nothing to the atlas, so its
  // version stays put.
  LayoutText(*atlas, Block("cab bca"));
  EXPECT_EQ(atlas->version(), v1);
  // Many glyphs grow the atlas; those placed before keep their place.
  const auto a = atlas->GetGlyph(U'a', false);
  // 256 code points, asked for in both variants, are enough to push the atlas past a height of
  // 256. The position noted for 'a' must survive that, since glyphs already laid out refer to it.
  for (char32_t c = 0x400; c < 0x500; ++c)
    atlas->GetGlyph(c, false);
  for (char32_t c = 0x400; c < 0x500; ++c)
    atlas->GetGlyph(c, true);
  EXPECT_EQ(atlas->GetGlyph(U'a', false).atlasMin, a.atlasMin);
  EXPECT_GT(atlas->height(), 256);
  EXPECT_EQ(atlas->droppedGlyphs(), 0u);
}

TEST(FontAtlasTest, AMissingOrBrokenFontFileIsNamed) {
  EXPECT_THROW(FontAtlas("/nonexistent/font.ttf"), engine::FileNotFound);
  const auto bad = std::filesystem::temp_directory_path() / "rollbridge-not-a-font.ttf";
  { std::ofstream(bad) << "not a font"; }
  try {
    FontAtlas atlas(bad);
    FAIL() << "accepted";
  } catch (const engine::Error& e) {
    EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
  }
  std::filesystem::remove(bad);
}

TEST(Utf8Test, DecodesCodePointsAndReplacesBrokenBytes) {
  struct Case {
    std::string text;
    std::u32string want;
  };
  // A valid sequence gives one code point: C3 A9 is (3 << 6) | 0x29 = 0xE9. Each byte that cannot
  // be decoded gives its own U+FFFD, so the cut-off pair E2 82 gives two. The literal with \xFF is
  // split because the b after it would otherwise be read as another hex digit.
  const Case cases[] = {
      {.text = "x1.1", .want = U"x1.1"},
      {.text = "caf\xC3\xA9", .want = U"caf\u00E9"},
      {.text = "\xE2\x82\xAC 5", .want = U"\u20AC 5"},
      {.text = "\xF0\x9F\x98\x80", .want = U"\U0001F600"},
      {.text = "a\xFF"
               "b",
       .want = U"a\uFFFDb"},
      {.text = "\xE2\x82", .want = U"\uFFFD\uFFFD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::DecodeUtf8(c.text), c.want) << c.text;
}

}  // namespace
