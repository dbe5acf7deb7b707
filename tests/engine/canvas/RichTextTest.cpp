/*
 * Checks how rich text is split into runs that each carry their own size, colour and style. The
 * first test feeds tagged strings and a base style straight to the parser and compares the runs.
 * The second goes through the label classes, whose own settings serve as the base style when the
 * runs are asked for. Tags that are unknown, malformed or unpaired are expected to survive as
 * plain text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/canvas/RichText.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextMesh.h"

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextRun. Without it a failed comparison would not show the runs in this form.
inline void PrintTo(const TextRun& r, std::ostream* os) {
  *os << "{\"" << r.text << "\" size " << r.size << " rgba(" << r.color.r << ", " << r.color.g << ", "
      << r.color.b << ", " << r.color.a << ")" << (r.bold ? " bold" : "") << (r.italic ? " italic" : "")
      << "}";
}
}  // namespace engine

namespace {

using engine::Color;
using engine::TextRun;

// The alpha of one half makes it visible that a tag's alpha is multiplied by the base alpha and
// does not replace it.
const engine::TextStyle Base{20, Color(1, 1, 1, 0.5f), false, false};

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
  // In the case with alpha, the last byte 80 is 128 of 255, and times the base alpha 0.5 that
  // gives about 0.251. A colour without alpha counts as opaque, so it ends at 0.5.
  const Case cases[] = {
      {"plain text", "SWIPE TO PLAY", {Plain("SWIPE TO PLAY")}},
      {"empty", "", {}},
      {"a race position",
       "<size=55>2</size><size=9> </size>nd",
       {Sized("2", 55), Sized(" ", 9), Plain("nd")}},
      {"a colour with alpha, times the label's alpha",
       "a<color=#FF000080>red</color>",
       {Plain("a"), Coloured("red", Color(1, 0, 0, (128.0f / 255.0f) * 0.5f))}},
      {"a colour without alpha", "<color=#00ff00>go</color>", {Coloured("go", Color(0, 1, 0, 0.5f))}},
      {"nested styles",
       "<b>bold <i>both</i></b> none",
       {Styled("bold ", true, false), Styled("both", true, true), Plain(" none")}},
      {"a size with a fraction", "<size=12.5>x</size>", {Sized("x", 12.5f)}},
      {"tags around nothing", "<b></b>x<size=4></size>", {Plain("x")}},
      {"an unclosed tag", "<b>x", {Plain("<b>x")}},
      {"a closing tag alone", "x</b>", {Plain("x</b>")}},
      {"a malformed size", "<size=abc>x</size>", {Plain("<size=abc>x</size>")}},
      {"a negative size", "<size=-3>x</size>", {Plain("<size=-3>x</size>")}},
      {"a short colour", "<color=#12345>x</color>", {Plain("<color=#12345>x</color>")}},
      {"a colour name", "<color=red>x</color>", {Plain("<color=red>x</color>")}},
      {"an unknown tag", "<u>x</u>", {Plain("<u>x</u>")}},
      {"crossed tags: the outer one stays text",
       "<b><i>x</b></i>",
       {Plain("<b>"), Styled("x</b>", false, true)}},
      {"angle brackets in prose", "1 < 2 > 0", {Plain("1 < 2 > 0")}},
      {"a line break inside a run", "<b>a\nb</b>", {Styled("a\nb", true, false)}},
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
  // The size tag overrides the font size for "1" only, while bold comes from the label for both
  // runs. SetAlpha came after SetColor, so 0.25 replaces the colour's own alpha of 1.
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
