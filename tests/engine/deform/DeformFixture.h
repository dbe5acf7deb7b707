#pragma once

// Objects with a mesh and a modifier stack, in a headless engine.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/deform/BendModifier.h"
#include "engine/deform/ModifierStack.h"
#include "engine/deform/ScaleModifier.h"
#include "engine/deform/StripMesh.h"
#include "engine/render/MeshFilter.h"
#include "support/Harness.h"

namespace deform_test {

using engine::Vec3;

inline constexpr float Pi = 3.14159265f;

// A flat strip of `stations` pairs of points: s from 0 to `length` along `run`, ±0.5 along
// `across`, its normals along `facing`.
inline engine::Mesh FlatStrip(Vec3 run, Vec3 across, Vec3 facing, float length, int stations) {
  engine::Mesh m("Flat");
  for (int i = 0; i < stations; ++i) {
    const float s = length * static_cast<float>(i) / static_cast<float>(stations - 1);
    m.positions.push_back(run * s - across * 0.5f);
    m.positions.push_back(run * s + across * 0.5f);
    m.normals.push_back(facing);
    m.normals.push_back(facing);
  }
  for (int i = 0; i + 1 < stations; ++i) {
    const auto k = static_cast<std::uint32_t>(2 * i);
    m.triangles.insert(m.triangles.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
  }
  m.RecalculateBounds();
  return m;
}

class DeformTest : public ::testing::Test {
 protected:
  testing_support::Harness h;

  // An object drawing `mesh`, with a stack on it.
  engine::ModifierStack& StackWith(const engine::Mesh& mesh, const char* name = "Deformed",
                                   engine::Object* parent = nullptr) {
    engine::Object& o = h.scene().CreateObject(name, parent);
    o.AddComponent<engine::MeshFilter>().SetSharedMesh(std::make_shared<const engine::Mesh>(mesh));
    return o.AddComponent<engine::ModifierStack>();
  }
  static const engine::Mesh& Drawn(const engine::ModifierStack& stack) {
    return *stack.object().GetComponent<engine::MeshFilter>()->drawnMesh();
  }
};

}  // namespace deform_test
