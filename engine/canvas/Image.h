#pragma once

// A sprite, or a plain rectangle without one, tinted by the graphic's colour.
//
// Content fields: sprite (resource path; absent: a plain rectangle), color (white), raycastTarget
// (true), imageType ("Simple" or "Filled"), fillMethod ("Horizontal" or "Vertical"), fillOrigin
// ("Left" or "Right" for horizontal fills, "Bottom" or "Top" for vertical ones), fillAmount
// (0..1), preserveAspect (false).

#include <memory>

#include "engine/canvas/Graphic.h"
#include "engine/core/Screen.h"

namespace engine {

struct Sprite;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
// Where a fill starts: the left or bottom edge, or the right or top one.
enum class FillOrigin { Start, End };

// The part of the element an image covers, in the element's own space, and the part of the sprite
// drawn there (0..1, y up).
struct ImageQuad {
  Rect rect;
  Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
};

class Image final : public Graphic {
 public:
  Image() : Graphic(Color::White()) {}

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  ImageType type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin o) { fillOrigin_ = o; }
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }

  // What to draw: the element's rectangle, narrowed to the sprite's aspect when asked (placed
  // by the pivot) and cut by the fill.
  ImageQuad Quad() const;

  void ReadFields(FieldReader& reader) override;

 private:
  std::shared_ptr<const Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  FillOrigin fillOrigin_ = FillOrigin::Start;
  float fillAmount_ = 1.0f;
  bool preserveAspect_ = false;
};

}  // namespace engine
