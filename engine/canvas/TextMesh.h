#pragma once

// A text label placed in the world on an ordinary 3D object (the "x1.1" on a bonus wall, a name
// above a rival), drawn by the renderer in the object's local xy plane. It reads correctly to a
// viewer looking along the object's forward axis (+z): to face a camera, turn the forward axis
// away from it.
//
// Size: a line of font size F is F x characterSize world units tall before the object's scale.
//
// Content fields: text (""), font ("DejaVuSans"), fontSize (whole, above 0; 10), characterSize
// (world units per pixel of font size, above 0; 0.1), fontStyle, color (white), anchor (a
// TextAnchor name: the point of the text block at the object's position; "UpperLeft"), alignment
// ("Left", "Center", "Right": of lines within the block), lineSpacing (1), richText (true).

#include <string>
#include <vector>

#include "engine/canvas/RichText.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& font() const { return font_; }
  void SetFont(std::string font) { font_ = std::move(font); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  float characterSize() const { return characterSize_; }
  void SetCharacterSize(float s) { characterSize_ = s; }
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style) { fontStyle_ = style; }
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  TextAnchor anchor() const { return anchor_; }
  void SetAnchor(TextAnchor a) { anchor_ = a; }
  TextAlignment alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { alignment_ = a; }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s; }
  bool richText() const { return richText_; }
  void SetRichText(bool on) { richText_ = on; }

  // Runs with sizes in pixels of font size; times characterSize gives world units.
  std::vector<TextRun> Runs() const;
  std::string PlainText() const { return engine::PlainText(text_, richText_); }

  void ReadFields(FieldReader& reader) override;

 private:
  std::string text_;
  std::string font_ = DefaultFont;
  int fontSize_ = 10;
  float characterSize_ = 0.1f;
  FontStyle fontStyle_ = FontStyle::Normal;
  Color color_ = Color::White();
  TextAnchor anchor_ = TextAnchor::UpperLeft;
  TextAlignment alignment_ = TextAlignment::Left;
  float lineSpacing_ = 1.0f;
  bool richText_ = true;
};

}  // namespace engine
