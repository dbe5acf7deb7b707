#include "roll/SpiralNew.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

void SpiralNew::OnStart() {
  if (auto* renderer = object().GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(true);
}

void RegisterSpiralNew() {
  engine::ComponentRegistry::Get().Register<SpiralNew>("SpiralNew");
}
