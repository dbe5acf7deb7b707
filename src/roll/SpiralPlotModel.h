#pragma once

// One visual that a SpiralPlot places: at `percent` of the plotter's mapped length.
//
// Content (an entry of SpiralPlot's "plots"): {"label": "Moon", "percent": 0.5, "visual": "Props/Moon"}.
// `visual` is a path of object names from the top of the scene, looked up each time the plot
// places its visuals, so the object may come anywhere in the scene file.

#include <string>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

struct SpiralPlotModel {
  // Where content may put `percent`.
  static constexpr float MinPercent = 0.00001f;
  static constexpr float MaxPercent = 1.0f;

  SpiralPlotModel() = default;
  SpiralPlotModel(std::string label, float percent, engine::Object* visual)
      : label(std::move(label)), percent(percent), visual(visual) {}

  std::string label;  // names the plot; nothing reads it
  float percent = 0.5f;
  engine::Handle<engine::Object> visual;  // none: the plot is skipped
  std::string visualPath;                 // how content named the visual; empty when code set it
};
