/*
 * Works out which rectangle an image covers and which part of its sprite goes there, and reads the
 * image's fields from content. Quad starts from the element's rectangle, fits it to the sprite's
 * aspect, then cuts it by the fill, so a fill is a share of the fitted image and not of the
 * element.
 */
#include "engine/canvas/Image.h"

#include "engine/canvas/RectTransform.h"
#include "engine/resources/Assets.h"
#include "engine/resources/FieldReader.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  fillAmount_ = Clamp01(amount);
}

ImageQuad Image::Quad() const {
  ImageQuad q;
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return q;
  q.rect = rt->rect();
  // The size checks keep the two aspect divisions below from dividing by zero.
  if (preserveAspect_ && sprite_ && sprite_->width > 0 && sprite_->height > 0 && q.rect.width > 0 &&
      q.rect.height > 0) {
    const float spriteAspect = static_cast<float>(sprite_->width) / static_cast<float>(sprite_->height);
    const float rectAspect = q.rect.width / q.rect.height;
    const Vec2 pivot = rt->pivot();
    if (spriteAspect > rectAspect) {
      const float h = q.rect.width / spriteAspect;
      // The pivot shares out the spare space: a 200x100 sprite in a 100x100 rectangle gets h = 50,
      // and pivot.y = 0.5 moves it up by 25.
      q.rect.y += (q.rect.height - h) * pivot.y;
      q.rect.height = h;
    } else {
      const float w = q.rect.height * spriteAspect;
      q.rect.x += (q.rect.width - w) * pivot.x;
      q.rect.width = w;
    }
  }
  if (type_ == ImageType::Filled) {
    const bool fromEnd = fillOrigin_ == FillOrigin::End;
    if (fillMethod_ == FillMethod::Horizontal) {
      const float w = q.rect.width * fillAmount_;
      if (fromEnd) q.rect.x += q.rect.width - w;
      // Position and uv are cut alike, so the sprite is revealed and not squeezed: 0.25 from the
      // end of a width of 100 draws x + 75 to x + 100 with uv 0.75 to 1.
      q.uv = {fromEnd ? 1.0f - fillAmount_ : 0.0f, 0.0f, fillAmount_, 1.0f};
      q.rect.width = w;
    } else {
      const float h = q.rect.height * fillAmount_;
      if (fromEnd) q.rect.y += q.rect.height - h;
      q.uv = {0.0f, fromEnd ? 1.0f - fillAmount_ : 0.0f, 1.0f, fillAmount_};
      q.rect.height = h;
    }
  }
  return q;
}

void Image::ReadFields(FieldReader& r) {
  ReadGraphicFields(r);
  sprite_ = r.GetSprite("sprite");
  type_ = r.GetEnum("imageType", type_, {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
  fillMethod_ = r.GetEnum("fillMethod", fillMethod_,
                          {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}});
  // fillMethod has to be read before this, as it decides which edge names fillOrigin accepts.
  if (fillMethod_ == FillMethod::Horizontal) {
    fillOrigin_ =
        r.GetEnum("fillOrigin", fillOrigin_, {{"Left", FillOrigin::Start}, {"Right", FillOrigin::End}});
  } else {
    fillOrigin_ =
        r.GetEnum("fillOrigin", fillOrigin_, {{"Bottom", FillOrigin::Start}, {"Top", FillOrigin::End}});
  }
  const float amount = r.GetFloat("fillAmount", fillAmount_);
  if (amount < 0.0f || amount > 1.0f) r.Fail("fillAmount", "expected a number from 0 to 1");
  fillAmount_ = amount;
  preserveAspect_ = r.GetBool("preserveAspect", preserveAspect_);
}

}  // namespace engine
