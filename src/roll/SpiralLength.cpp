/*
 * Passes the configured segment count to the Spiral beside it; an edit simply repeats the set-up,
 * looking the scaffold up afresh because no handle to it is kept.
 */
#include "roll/SpiralLength.h"

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"

void SpiralLength::OnCreate() {
  Spiral* spiral = object().GetComponent<Spiral>();
  if (spiral == nullptr)
    throw engine::Error("SpiralLength on " + object().name() + ": no Spiral on its object");
  spiral->UpdateLength(length);
}

void SpiralLength::OnEdited() {
  OnCreate();
}

void SpiralLength::ReadFields(engine::FieldReader& r) {
  length = r.GetInt("length", length);
  if (length < 1 || length > MaxLength)
    r.Fail("length", "expected a whole number of segments from 1 to 10000");
}
