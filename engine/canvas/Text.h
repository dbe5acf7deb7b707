#pragma once

// A text label on the canvas. Resolving the font to a file and laying out glyphs is the
// renderer's work; this holds what it needs: the text, its runs of style, size and alignment.
//
// Content fields: text (""), font ("DejaVuSans"), fontSize (pixels, whole, above 0; 14),
// fontStyle ("Normal", "Bold", "Italic", "BoldAndItalic"), color (black), alignment (a TextAnchor
// name, "UpperLeft"), lineSpacing (1), horizontalOverflow ("Wrap" or "Overflow"),
// verticalOverflow ("Truncate" or "Overflow"), richText (true), bestFit (false), raycastTarget (true).
//
// With bestFit, text that would not fit the label's rectangle at its size is drawn smaller, every
// run alike, at the largest size at which it fits; text that fits keeps its size. It suits labels
// whose text grows, such as counters.

#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/Graphic.h"
#include "engine/canvas/RichText.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

inline constexpr const char* DefaultFont = "DejaVuSans";

// Reads a TextAnchor by its name.
TextAnchor ReadTextAnchor(FieldReader& reader, std::string_view key, TextAnchor fallback);
FontStyle ReadFontStyle(FieldReader& reader, std::string_view key, FontStyle fallback);
// The base style of a label's runs.
TextStyle MakeTextStyle(float size, const Color& color, FontStyle style);

class Text final : public Graphic {
 public:
  Text() : Graphic(Color::Black()) {}

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& font() const { return font_; }
  void SetFont(std::string font) { font_ = std::move(font); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style) { fontStyle_ = style; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s; }
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m) { horizontalOverflow_ = m; }
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode m) { verticalOverflow_ = m; }
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool on) { richText_ = on; }
  bool bestFit() const { return bestFit_; }
  void SetBestFit(bool on) { bestFit_ = on; }

  // The text in runs of one style each, in the label's colour as it is now.
  std::vector<TextRun> Runs() const;
  // The text without its tags.
  std::string PlainText() const { return engine::PlainText(text_, richText_); }

  void ReadFields(FieldReader& reader) override;

 private:
  std::string text_;
  std::string font_ = DefaultFont;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1.0f;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool richText_ = true;
  bool bestFit_ = false;
};

}  // namespace engine
