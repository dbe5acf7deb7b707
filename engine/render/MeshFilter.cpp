/*
 * Picks the mesh an object draws, letting a mesh of its own win over the shared one until a new
 * shared mesh, set by code or read from content, drops it.
 */
#include "engine/render/MeshFilter.h"

#include "engine/resources/FieldReader.h"

namespace engine {

MeshFilter::MeshFilter(const MeshFilter& other)
    : Component(other),
      shared_(other.shared_),
      own_(other.own_ ? std::make_shared<Mesh>(*other.own_) : nullptr) {}

std::shared_ptr<const Mesh> MeshFilter::drawnMesh() const {
  // Runs before own_ is read, since the update may create or replace the own mesh; a null or
  // non-updater component makes the cast null and is skipped.
  if (auto* updater = dynamic_cast<MeshUpdater*>(updater_.Get())) updater->UpdateMesh();
  if (own_) return own_;
  return shared_;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
  shared_ = std::move(mesh);
  own_.reset();
}

Mesh& MeshFilter::mesh() {
  if (!own_) own_ = shared_ ? std::make_shared<Mesh>(*shared_) : std::make_shared<Mesh>("Mesh");
  return *own_;
}

void MeshFilter::ReadFields(FieldReader& r) {
  if (!r.Has("mesh")) return;
  const std::string name = r.GetString("mesh");
  auto primitive = Mesh::Primitive(name);
  if (!primitive) {
    std::string known;
    for (const auto& n : Mesh::PrimitiveNames())
      known += (known.empty() ? "\"" : ", \"") + n + "\"";
    r.Fail("mesh", "expected one of " + known + ", found \"" + name + "\"");
  }
  SetSharedMesh(std::move(primitive));
}

}  // namespace engine
