#include "rivals/EnemyNames.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

void EnemyNames::OnTick() {
  const engine::Object* camera = scene().FindWithTag("MainCamera");
  if (camera == nullptr) return;
  engine::Transform& t = transform();
  const engine::Vec3 towards = camera->transform().position() - t.position();
  if (glm::length(towards) <= 0.0f) return;
  // Forward at the camera, then half a turn about the label's own vertical: a label reads along
  // its forward axis, so its face is then towards the camera.
  const engine::Quat look = glm::quatLookAtLH(glm::normalize(towards), engine::Vec3(0.0f, 1.0f, 0.0f));
  t.SetRotation(look * engine::AngleAxis(180.0f, engine::Vec3(0.0f, 1.0f, 0.0f)));
}
