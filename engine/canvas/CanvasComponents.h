#pragma once

// Registers the canvas module's components under their content names: RectTransform, Canvas,
// CanvasGroup, Image, Text, Button, Slider, TextMesh.

namespace engine {

void RegisterCanvasComponents();

}  // namespace engine
