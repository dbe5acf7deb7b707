#pragma once

// A directional light: it shines along its object's forward axis (+z of its transform). The
// renderer uses the first active one it finds; without any, RenderSettings' light.
//
// Content: {"type": "Light", "color": [1, 1, 1], "intensity": 1}

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Light : public Component {
 public:
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;

  void ReadFields(FieldReader& r) override;
};

}  // namespace engine
