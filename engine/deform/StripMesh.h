#pragma once

// A long box subdivided along its length: the kind of mesh a bend can roll up. By default it runs
// along +z from 0 to `length`, `width` across y and `thickness` across x, both centred, so that a
// BendModifier about Y at direction 90 rolls it up from its start. `run` turns it onto another
// axis, the three axes moving round together: along +x it is `width` across z and `thickness`
// across y (a strip lying flat, facing up), along +y `width` across x and `thickness` across z.
//
// The StripMesh component gives its object's MeshFilter such a mesh when it is created.
// Content: {"type": "StripMesh", "length": 40, "width": 1, "thickness": 0.05, "segments": 400,
//   "run": "Z"}

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class StripRun { X, Y, Z };

struct StripShape {
  float length = 10.0f;
  float width = 1.0f;
  float thickness = 0.0f;  // 0: a single surface facing +x (along z; +y along x, +z along y)
  int segments = 100;      // along the length
  StripRun run = StripRun::Z;

  friend bool operator==(const StripShape&, const StripShape&) = default;
};

// Raises ArgumentOutOfRange for a length, width or thickness below zero or fewer than one segment.
Mesh BuildStripMesh(const StripShape& shape);

class StripMesh : public Component {
 public:
  StripShape shape;

  void OnCreate() override;
  void ReadFields(FieldReader& reader) override;

 private:
  // The strip last built, shared by a template's prototype and every copy placed from it: a
  // level's roll is placed again at every build, and its mesh is the same while its shape is.
  struct Built {
    StripShape shape;
    std::shared_ptr<const Mesh> mesh;
  };
  std::shared_ptr<Built> built_ = std::make_shared<Built>();
};

}  // namespace engine
