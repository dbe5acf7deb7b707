#pragma once

// Gives the Spiral scaffold on its object its number of segments from content: the scaffold
// itself takes no fields (its shape is fixed in code and scene code sets its length), so a scene
// that wants a longer scaffold says so here. Sets it at its set-up and again whenever the field is
// edited while the game runs, each time rebuilding the scaffold and re-plotting.
//
// Content: {"type": "SpiralLength", "length": 6}; 1 to 10000 segments (1 by default). List it
// after the SpiralPlot components, so that the visuals are plotted once more along the full length.
// It requires a Spiral.

#include "engine/core/Component.h"
#include "roll/Spiral.h"

class SpiralLength : public engine::Component {
 public:
  using RequiredComponents = engine::Requires<Spiral>;

  static constexpr int MaxLength = 10000;

  int length = 1;

  // Set-up (first creation phase): UpdateLength of the scaffold.
  void OnCreate() override;
  // The length was edited: the scaffold is rebuilt with it.
  void OnEdited() override;
  void ReadFields(engine::FieldReader& reader) override;
};
