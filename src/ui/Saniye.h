#pragma once

// Turns the text label on its object into a seconds counter: from the second creation phase on,
// the number on the label goes up by one at once and then every second, without end.

#include "engine/core/Component.h"

void RegisterUiComponents();

class Saniye : public engine::Component {
 public:
  void OnStart() override;

 private:
  friend void RegisterUiComponents();
  // Adds one to the label. A label that does not hold a whole number starts again from 0.
  void SayiArt();
};
