#pragma once

// Places visuals along the Spiral scaffold through the SpiralPlotter on the same object: each
// plot's visual goes to the plotter's placement at its percent, its up axis turned along the
// placement's direction. The placement is used as a world position and direction as it stands
// (the scaffold's points are its local coordinates), so a scaffold meant to carry visuals stands
// at the world's origin, unturned. Plots again when it is set up, when one of its fields is
// edited, and whenever the plotter or the scaffold asks.
//
// Content: {"type": "SpiralPlot", "label": "Moons", "plots": [{"label": "Moon", "percent": 0.5,
//   "visual": "Props/Moon"}]}; percent from 0.00001 to 1 (SpiralPlotModel.h). A visual named
// there that the scene does not hold is reported, and that plot skipped. It requires a
// SpiralPlotter.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "roll/SpiralPlotModel.h"
#include "roll/SpiralPlotter.h"

class SpiralPlot : public engine::Component {
 public:
  using RequiredComponents = engine::Requires<SpiralPlotter>;

  SpiralPlot() = default;
  // A copy keeps the fields (the same visuals) and finds its own plotter at its set-up.
  SpiralPlot(const SpiralPlot& other) : engine::Component(other), label(other.label), plots(other.plots) {}

  std::string label;  // names the set; nothing reads it
  std::vector<SpiralPlotModel> plots;

  // Set-up (first creation phase): finds the plotter, then plots.
  void OnCreate() override;
  // A field was edited: plots again.
  void OnEdited() override;
  void ReadFields(engine::FieldReader& reader) override;

  // Places every plot that has a visual; nothing without a plotter or without plots.
  void UpdatePlot();

 private:
  void Refresh();
  engine::Object* VisualOf(SpiralPlotModel& plot) const;

  // NOLINTNEXTLINE(readability-identifier-naming): the data model's name.
  engine::Handle<SpiralPlotter> spiralPlotter;
};
