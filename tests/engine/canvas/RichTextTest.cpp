/*
 * Checks how marked-up label text is split into runs of one size, colour and style. The table goes
 * through ParseRichText with a fixed base style and compares whole run lists; the last test goes
 * through Text and TextMesh, which supply a base of their own. A tag counts only when it is known,
 * well formed and properly closed; otherwise its characters stay in the text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/canvas/RichText.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextMesh.h"

namespace engine {
inline void PrintTo(const TextRun& r, std::ostream* os) {
  *os << "{\"" << r.text << "\" size " << r.size << " rgba(" << r.color.r << ", " << r.color.g << ", "
      << r.color.b << ", " << r.color.a << ")" << (r.bold ? " bold" : "") << (r.italic ? " italic" : "")
      << "}";
}
}  // namespace engine

namespace {

using engine::Color;
using engine::TextRun;

// Alpha is 0.5 rather than 1, so a coloured run shows whether the tag's alpha is multiplied by the
// label's.
const engine::TextStyle Base{20, Color(1, 1, 1, 0.5f), false, false};

// The 20 here and in the helpers below has to match Base's size, or every run without a size tag
// would mismatch.
TextRun Plain(const char* text) {
  return {text, 20, Base.color, false, false};
}
TextRun Sized(const char* text, float size) {
  return {text, size, Base.color, false, false};
}
TextRun Styled(const char* text, bool bold, bool italic) {
  return {text, 20, Base.color, bold, italic};
}
TextRun Coloured(const char* text, Color c) {
  return {text, 20, c, false, false};
}

TEST(RichText, TagsBecomeRunsAndWhatIsNotATagStaysText) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
  };
  // Tags around nothing leave no empty run, and a rejected tag joins the text next to it when the
  // style is the same. Hex 80 is 128, so that run's alpha is 128 / 255 * 0.5, about 0.25; a colour
  // without alpha counts as opaque and gets 0.5. With crossed tags the inner pair wins: the bold
  // opener becomes a plain run, and the bold closer ends up as text inside the italic run.
  const Case cases[] = {
      {.name = "plain text", .text = "SWIPE TO PLAY", .runs = {Plain("SWIPE TO PLAY")}},
      {.name = "empty", .text = "", .runs = {}},
      {.name = "a race position",
       .text = "<size=55>2</size><size=9> </size>nd",
       .runs = {Sized("2", 55), Sized(" ", 9), Plain("nd")}},
      {.name = "a colour with alpha, times the label's alpha",
       .text = "a<color=#FF000080>red</color>",
       .runs = {Plain("a"), Coloured("red", Color(1, 0, 0, (128.0f / 255.0f) * 0.5f))}},
      {.name = "a colour without alpha",
       .text = "<color=#00ff00>go</color>",
       .runs = {Coloured("go", Color(0, 1, 0, 0.5f))}},
      {.name = "nested styles",
       .text = "<b>bold <i>both</i></b> none",
       .runs = {Styled("bold ", true, false), Styled("both", true, true), Plain(" none")}},
      {.name = "a size with a fraction", .text = "<size=12.5>x</size>", .runs = {Sized("x", 12.5f)}},
      {.name = "tags around nothing", .text = "<b></b>x<size=4></size>", .runs = {Plain("x")}},
      {.name = "an unclosed tag", .text = "<b>x", .runs = {Plain("<b>x")}},
      {.name = "a closing tag alone", .text = "x</b>", .runs = {Plain("x</b>")}},
      {.name = "a malformed size", .text = "<size=abc>x</size>", .runs = {Plain("<size=abc>x</size>")}},
      {.name = "a negative size", .text = "<size=-3>x</size>", .runs = {Plain("<size=-3>x</size>")}},
      {.name = "a short colour",
       .text = "<color=#12345>x</color>",
       .runs = {Plain("<color=#12345>x</color>")}},
      {.name = "a colour name", .text = "<color=red>x</color>", .runs = {Plain("<color=red>x</color>")}},
      {.name = "an unknown tag", .text = "<u>x</u>", .runs = {Plain("<u>x</u>")}},
      {.name = "crossed tags: the outer one stays text",
       .text = "<b><i>x</b></i>",
       .runs = {Plain("<b>"), Styled("x</b>", false, true)}},
      {.name = "angle brackets in prose", .text = "1 < 2 > 0", .runs = {Plain("1 < 2 > 0")}},
      {.name = "a line break inside a run", .text = "<b>a\nb</b>", .runs = {Styled("a\nb", true, false)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::ParseRichText(c.text, Base), c.runs) << c.name;
  EXPECT_EQ(engine::ParseRichText("<b>x</b>", Base, false), std::vector<TextRun>{Plain("<b>x</b>")})
      << "rich text off keeps the tags";
  EXPECT_EQ(engine::PlainText("<size=55>2</size><size=9> </size>nd"), "2 nd");
}

TEST(RichText, LabelsRunInTheirOwnSizeStyleAndCurrentColour) {
  engine::Text label;
  label.SetText("<size=55>1</size>st");
  label.SetFontSize(30);
  label.SetFontStyle(engine::FontStyle::Bold);
  label.SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
  label.SetAlpha(0.25f);  // a fade half way
  // The tag's 55 replaces the label's 30 for its own run only, while bold from the font style
  // reaches both. SetAlpha swaps the colour's alpha of 1 for 0.25 and leaves red, green and blue.
  const std::vector<TextRun> want = {{"1", 55, Color(0.2f, 0.4f, 0.6f, 0.25f), true, false},
                                     {"st", 30, Color(0.2f, 0.4f, 0.6f, 0.25f), true, false}};
  EXPECT_EQ(label.Runs(), want);
  EXPECT_EQ(label.PlainText(), "1st");

  engine::TextMesh tag;
  tag.SetText("x1.1");
  tag.SetFontSize(40);
  EXPECT_EQ(tag.Runs(), (std::vector<TextRun>{{"x1.1", 40, Color::White(), false, false}}));
}

}  // namespace
