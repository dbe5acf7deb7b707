#pragma once

// Keeps a rival's name label (a TextMesh on the same object) turned to the main camera, so that it
// stays readable from wherever the camera looks. No content fields.

#include "engine/core/Component.h"

class EnemyNames : public engine::Component {
 public:
  void OnTick() override;
};
