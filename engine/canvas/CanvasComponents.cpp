/*
 * Enters each canvas component class in the shared registry under the name content uses for it.
 * The strings are part of the content format: changing one cuts off content that uses it, while a
 * class can be renamed freely.
 */
#include "engine/canvas/CanvasComponents.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextMesh.h"
#include "engine/core/ComponentType.h"

namespace engine {

void RegisterCanvasComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  r.Register<RectTransform>("RectTransform");
  r.Register<Canvas>("Canvas");
  r.Register<CanvasGroup>("CanvasGroup");
  r.Register<Image>("Image");
  r.Register<Text>("Text");
  r.Register<Button>("Button");
  r.Register<Slider>("Slider");
  r.Register<TextMesh>("TextMesh");
}

}  // namespace engine
