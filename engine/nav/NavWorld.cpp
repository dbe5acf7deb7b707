#include "engine/nav/NavWorld.h"

#include "engine/nav/NavWorldImpl.h"

// The module's face. The mesh and its queries are in NavWorldMesh.cpp, the crowd and the step in
// NavWorldCrowd.cpp.

namespace engine {

NavWorld::NavWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

// Defined here because the unique_ptr needs the complete Impl to delete it, and the header only
// declares that class.
NavWorld::~NavWorld() = default;

void NavWorld::PhysicsStep(float dt) {
  impl_->Step(dt);
}

// Only sets a flag, so several requests before the next step cost one bake.
void NavWorld::RequestBake() {
  impl_->bakeWanted = true;
}

void NavWorld::Rebake() {
  impl_->Bake();
}

bool NavWorld::hasMesh() {
  impl_->EnsureBaked();
  return impl_->mesh != nullptr;
}

std::size_t NavWorld::polygonCount() {
  impl_->EnsureBaked();
  return impl_->polygons;
}

std::size_t NavWorld::agentCount() const {
  return impl_->agents.size();
}

const NavBakeSettings& NavWorld::settings() const {
  return impl_->settings;
}

std::size_t NavWorld::recastRuns() const {
  return impl_->recastRuns;
}

}  // namespace engine
