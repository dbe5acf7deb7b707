/*
 * Calls AddToRoll once for each requested part. OnStart is late enough for this, because the
 * Roller loads its template and finds its stack in OnCreate, the earlier phase.
 */
#include "roll/RollerStartParts.h"

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"

void RollerStartParts::OnStart() {
  auto* roller = object().GetComponent<Entities::Roller>();
  if (roller == nullptr)
    throw engine::Error("RollerStartParts on " + object().name() + ": no Roller on its object");
  for (int i = 0; i < parts; ++i)
    roller->AddToRoll();
}

void RollerStartParts::ReadFields(engine::FieldReader& r) {
  parts = r.GetInt("parts", parts);
  if (parts < 0 || parts > MaxParts) r.Fail("parts", "expected a whole number of parts from 0 to 100");
}
