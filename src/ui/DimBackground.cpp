/*
 * Fades the dim panel in and out, with the panel's active flag as the only state: DoDimBg acts on
 * an inactive panel, KillDimBg on an active one. The panel stays active until its fade-out ends.
 * Find has to run before either.
 */
#include "ui/DimBackground.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Object.h"
#include "ui/GUIManager.h"
#include "ui/UiParts.h"
#include "ui/UiTweens.h"

namespace UI {

namespace {

// Stretched over its parent, the background reaches out past the parent's edges to the canvas's.
void CoverTheCanvas(engine::Object& element, const engine::Rect& canvas) {
  auto* rect = element.GetComponent<engine::RectTransform>();
  const engine::Object* parent = element.parent();
  const auto* parentRect = parent != nullptr ? parent->GetComponent<engine::RectTransform>() : nullptr;
  if (rect == nullptr || parentRect == nullptr) return;
  const engine::Rect p = parentRect->ScreenRect();
  rect->SetAnchors(engine::Vec2(0.0f), engine::Vec2(1.0f));
  // With the anchors on the parent's corners, the offsets are distances from those corners. A
  // canvas 2000 high over a parent from y = 100 to 1900 gives −100 at the bottom and 2000 − 1900 =
  // 100 at the top.
  rect->SetOffsetMin(engine::Vec2(canvas.x - p.x, canvas.y - p.y));
  rect->SetOffsetMax(
      engine::Vec2(canvas.x + canvas.width - (p.x + p.width), canvas.y + canvas.height - (p.y + p.height)));
}

}  // namespace

void DimBackground::Find(engine::Object& safeArea) {
  _dimBgPanel = &Part(safeArea, GUIManager::DimObjBgName);
}

engine::Object& DimBackground::Panel() const {
  return _dimBgPanel.Require("dim background (\"DIMBg\") of the interface");
}

UiSection::Callback DimBackground::DoDimBg(Callback doOnComplete) {
  engine::Object& dim = Panel();
  if (dim.activeSelf()) return {};
  // Fitted again at each showing, so a canvas or safe area that changed size in between is still
  // covered.
  if (const auto* canvas = owner().object().GetComponent<engine::Canvas>())
    CoverTheCanvas(dim, canvas->pixelRect());
  dim.SetActive(true);
  FadeTo(Tweens(), ImageOn(dim), GUIManager::DimAmount, GUIManager::DimDuration)
      .OnComplete([call = std::move(doOnComplete)] {
        if (call) call();
      });
  return {};
}

void DimBackground::KillDimBg() {
  engine::Object& dim = Panel();
  if (!dim.activeSelf()) return;
  // The panel may be destroyed before the fade ends, so the callback holds a handle.
  engine::Handle<engine::Object> h(&dim);
  FadeTo(Tweens(), ImageOn(dim), 0.0f, GUIManager::DimDuration).OnComplete([h] {
    if (engine::Object* o = h.Get()) o->SetActive(false);
  });
}

}  // namespace UI
