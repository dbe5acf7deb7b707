/*
 * Converts a share of the mapped length into a place on the scaffold, and has the plots on its
 * object place their visuals again.
 */
#include "roll/SpiralPlotter.h"

#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"
#include "roll/SpiralPlot.h"

void SpiralPlotter::OnCreate() {
  spiral = object().GetComponent<Spiral>();
  UpdatePlotter();
}

void SpiralPlotter::OnEdited() {
  Refresh();
}

void SpiralPlotter::Refresh() {
  UpdatePlotter();
}

void SpiralPlotter::UpdatePlotter() {
  if (!hasOwner()) return;
  // A plot that has not been set up yet has no plotter and returns at once; it plots in its own
  // OnCreate.
  for (SpiralPlot* plot : object().GetComponents<SpiralPlot>())
    plot->UpdatePlot();
}

SpiralPlacementModel SpiralPlotter::GetSpiralPlacement(float p) const {
  // With a length of 1000000 and a slice of 200000, base is 800000: p = 0.9 gives s = 900000 and t
  // = 0.5, while p = 0.5 gives t = 0.
  const float s = mappedLength * p;
  const float base = mappedLength - mappedSlice;
  const float t = s >= base ? (s - base) / mappedSlice : 0.0f;
  if (const Spiral* scaffold = spiral.Get()) return scaffold->GetPlacementAlongLength(t);
  return {engine::Vec3(1.0f), engine::Vec3(1.0f)};
}

void SpiralPlotter::ReadFields(engine::FieldReader& r) {
  mappedLength = r.GetFloat("mappedLength", mappedLength);
  mappedSlice = r.GetFloat("mappedSlice", mappedSlice);
  if (!(mappedSlice >= MinSlice && mappedSlice <= MaxSlice))
    r.Fail("mappedSlice", "expected a number from 200000 to 4543000000");
}
