/*
 * The label's text is the counter's only state: a repeating one-second timer calls SayiArt, which
 * reads, increments and rewrites it.
 */
#include "ui/Saniye.h"

#include <string>

#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "ui/UiParts.h"

void Saniye::OnStart() {
  engine().timers().InvokeRepeating(*this, "SayiArt", 0.0f, 1.0f);
}

void Saniye::SayiArt() {
  engine::Text& label = UI::TextOn(object());
  const long long next = static_cast<long long>(UI::ReadWholeNumber(label.text())) + 1;
  label.SetText(std::to_string(next));
}
