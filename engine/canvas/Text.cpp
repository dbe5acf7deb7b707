/*
 * Reads a label's fields from content and turns its text into styled runs. The name readers and
 * MakeTextStyle are free functions because TextMesh uses them too. Runs builds a base style from
 * the label's current size, colour and font style, and ParseRichText applies the tags on top of
 * it.
 */
#include "engine/canvas/Text.h"

#include "engine/resources/FieldReader.h"

namespace engine {

TextAnchor ReadTextAnchor(FieldReader& r, std::string_view key, TextAnchor fallback) {
  return r.GetEnum(key, fallback,
                   {{"UpperLeft", TextAnchor::UpperLeft},
                    {"UpperCenter", TextAnchor::UpperCenter},
                    {"UpperRight", TextAnchor::UpperRight},
                    {"MiddleLeft", TextAnchor::MiddleLeft},
                    {"MiddleCenter", TextAnchor::MiddleCenter},
                    {"MiddleRight", TextAnchor::MiddleRight},
                    {"LowerLeft", TextAnchor::LowerLeft},
                    {"LowerCenter", TextAnchor::LowerCenter},
                    {"LowerRight", TextAnchor::LowerRight}});
}

// The current style goes in as the fallback when called from ReadFields.
FontStyle ReadFontStyle(FieldReader& r, std::string_view key, FontStyle fallback) {
  return r.GetEnum(key, fallback,
                   {{"Normal", FontStyle::Normal},
                    {"Bold", FontStyle::Bold},
                    {"Italic", FontStyle::Italic},
                    {"BoldAndItalic", FontStyle::BoldAndItalic}});
}

// BoldAndItalic sets both flags and Normal neither, since a run carries them separately for tags
// to switch one at a time.
TextStyle MakeTextStyle(float size, const Color& color, FontStyle style) {
  return {size, color, style == FontStyle::Bold || style == FontStyle::BoldAndItalic,
          style == FontStyle::Italic || style == FontStyle::BoldAndItalic};
}

// Parses afresh on every call and keeps no cache, so setters have nothing to invalidate; a caller
// that needs the runs repeatedly should hold on to the result.
std::vector<TextRun> Text::Runs() const {
  return ParseRichText(text_, MakeTextStyle(static_cast<float>(fontSize_), color(), fontStyle_), richText_);
}

void Text::ReadFields(FieldReader& r) {
  ReadGraphicFields(r);
  text_ = r.GetString("text", text_);
  font_ = r.GetString("font", font_);
  // Tests the field after the read, so a name the label already held is checked as well.
  if (font_.empty()) r.Fail("font", "expected a font name");
  fontSize_ = r.GetInt("fontSize", fontSize_);
  if (fontSize_ <= 0) r.Fail("fontSize", "expected a size in pixels above 0");
  fontStyle_ = ReadFontStyle(r, "fontStyle", fontStyle_);
  alignment_ = ReadTextAnchor(r, "alignment", alignment_);
  lineSpacing_ = r.GetFloat("lineSpacing", lineSpacing_);
  horizontalOverflow_ =
      r.GetEnum("horizontalOverflow", horizontalOverflow_,
                {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
  verticalOverflow_ =
      r.GetEnum("verticalOverflow", verticalOverflow_,
                {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
  richText_ = r.GetBool("richText", richText_);
  bestFit_ = r.GetBool("bestFit", bestFit_);
}

}  // namespace engine
