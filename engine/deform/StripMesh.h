#pragma once

// A long box subdivided along its length: the kind of mesh a bend can roll up. It runs along +z
// from 0 to `length`, `width` across y and `thickness` across x, both centred, so that a
// BendModifier about Y at direction 90 rolls it up from its start.
//
// The StripMesh component gives its object's MeshFilter such a mesh when it is created.
// Content: {"type": "StripMesh", "length": 40, "width": 1, "thickness": 0.05, "segments": 400}

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

struct StripShape {
  float length = 10.0f;
  float width = 1.0f;
  float thickness = 0.0f;  // 0: a single surface facing +x
  int segments = 100;      // along the length
};

// Raises ArgumentOutOfRange for a length, width or thickness below zero or fewer than one segment.
Mesh BuildStripMesh(const StripShape& shape);

class StripMesh : public Component {
 public:
  StripShape shape;

  void OnCreate() override;
  void ReadFields(FieldReader& reader) override;
};

}  // namespace engine
