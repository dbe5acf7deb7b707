/*
 * Gives a label in the world the same run building and name parsing as Text, but with a colour,
 * anchor and line alignment of its own, as it is a plain Component and not a Graphic.
 */
#include "engine/canvas/TextMesh.h"

#include "engine/resources/FieldReader.h"

namespace engine {

std::vector<TextRun> TextMesh::Runs() const {
  return ParseRichText(text_, MakeTextStyle(static_cast<float>(fontSize_), color_, fontStyle_), richText_);
}

void TextMesh::ReadFields(FieldReader& r) {
  text_ = r.GetString("text", text_);
  font_ = r.GetString("font", font_);
  if (font_.empty()) r.Fail("font", "expected a font name");
  fontSize_ = r.GetInt("fontSize", fontSize_);
  if (fontSize_ <= 0) r.Fail("fontSize", "expected a size above 0");
  characterSize_ = r.GetFloat("characterSize", characterSize_);
  // Written as a negated comparison so that NaN is refused too; NaN <= 0 would be false and let it
  // through.
  if (!(characterSize_ > 0.0f)) r.Fail("characterSize", "expected world units above 0");
  fontStyle_ = ReadFontStyle(r, "fontStyle", fontStyle_);
  color_ = r.GetColor("color", color_);
  anchor_ = ReadTextAnchor(r, "anchor", anchor_);
  alignment_ = r.GetEnum(
      "alignment", alignment_,
      {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
  lineSpacing_ = r.GetFloat("lineSpacing", lineSpacing_);
  richText_ = r.GetBool("richText", richText_);
}

}  // namespace engine
