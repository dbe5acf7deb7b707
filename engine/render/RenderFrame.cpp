/*
 * Builds a frame's quad lists, empties the frame for reuse and answers questions about it, where
 * the count of draws is right for quads only once QuadAtlas::Resolve has made their batches.
 */
#include "engine/render/RenderFrame.h"

#include "engine/core/Object.h"

namespace engine {

void QuadList::Add(const std::shared_ptr<const Sprite>& sprite, FontAtlas* font, const Vec3 corners[4],
                   const Vec2 uvs[4], const Color& color, float mode) {
  // Only the last run can grow, so sources A, B, A give three runs and the draw order is kept.
  if (runs.empty() || runs.back().sprite != sprite || runs.back().font != font) {
    runs.push_back({sprite, font, static_cast<std::uint32_t>(vertices.size()), 0});
  }
  static constexpr int Order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : Order)
    vertices.push_back({corners[i], uvs[i], color, mode});
  runs.back().vertexCount += 6;
}

int RenderFrame::DrawCalls() const {
  int n = hasSky ? 1 : 0;
  for (const MeshBatch& b : meshes)
    n += b.outlined ? 2 : 1;
  n += static_cast<int>(world.batches.size() + screen.batches.size());
  return n;
}

std::size_t RenderFrame::InstanceCount() const {
  std::size_t n = 0;
  for (const MeshBatch& b : meshes)
    n += b.instances.size();
  return n;
}

void RenderFrame::Clear() {
  // Sizes, colours, matrices and the atlas pointer keep their last values, so whoever refills the
  // frame sets them again.
  hasCamera = hasSky = fog = false;
  meshes.clear();
  world.Clear();
  screen.Clear();
  canvas.clear();
  labels.clear();
}

const MeshBatch* RenderFrame::FindBatch(const Object& object) const {
  // A linear search by handle; the const_cast only serves to build the handle.
  const Handle<Object> h(const_cast<Object*>(&object));
  for (const MeshBatch& b : meshes) {
    for (const MeshInstance& i : b.instances) {
      if (i.object == h) return &b;
    }
  }
  return nullptr;
}

const MeshInstance* RenderFrame::FindInstance(const Object& object) const {
  const Handle<Object> h(const_cast<Object*>(&object));
  for (const MeshBatch& b : meshes) {
    for (const MeshInstance& i : b.instances) {
      if (i.object == h) return &i;
    }
  }
  return nullptr;
}

}  // namespace engine
