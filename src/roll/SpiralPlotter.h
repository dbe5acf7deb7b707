#pragma once

// Maps a percentage of a long mapped length onto the Spiral scaffold on the same object: only
// the final `mappedSlice` of `mappedLength` is laid along the scaffold, so every percentage
// before that stretch lands at the scaffold's start. Re-plots every SpiralPlot on its object
// when it is set up, when the scaffold is rebuilt and when one of its fields is edited.
//
// Content: {"type": "SpiralPlotter", "mappedLength": 4543000000, "mappedSlice": 4543000000};
// mappedSlice from 200000 to 4543000000. It requires a Spiral.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "roll/Spiral.h"
#include "roll/SpiralPlacementModel.h"

class SpiralPlotter : public engine::Component {
 public:
  using RequiredComponents = engine::Requires<Spiral>;

  static constexpr float MinSlice = 200000.0f;
  static constexpr float MaxSlice = 4543000000.0f;

  SpiralPlotter() = default;
  // A copy keeps the fields and finds its own scaffold at its set-up.
  SpiralPlotter(const SpiralPlotter& other)
      : engine::Component(other), mappedLength(other.mappedLength), mappedSlice(other.mappedSlice) {}

  float mappedLength = 4543000000.0f;
  float mappedSlice = 4543000000.0f;

  // Set-up (first creation phase): finds the scaffold, then plots.
  void OnCreate() override;
  // A field was edited: plots again.
  void OnEdited() override;
  void ReadFields(engine::FieldReader& reader) override;

  // The scaffold's placement at t = (mappedLength·p − (mappedLength − mappedSlice)) / mappedSlice,
  // t = 0 before the slice; (1, 1, 1) facing (1, 1, 1) without a scaffold.
  SpiralPlacementModel GetSpiralPlacement(float percentOfLength) const;
  // UpdatePlot of every SpiralPlot on the object, in component order.
  void UpdatePlotter();

 private:
  void Refresh();

  // NOLINTNEXTLINE(readability-identifier-naming): the data model's name.
  engine::Handle<Spiral> spiral;
};
