#include "roll/SpiralNew.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/deform/BendModifier.h"
#include "engine/deform/ModifierStack.h"
#include "engine/deform/ScaleModifier.h"
#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr float StepDuration = 0.1f;
constexpr float ScaleStep = 0.035f;
constexpr float RadiusStep = 0.095f;
// The tilt follows the stretch only while a quarter of it lies between the limits, that is for a
// stretch from 3.2 to 4.4. The first unit gained after set-up gives 0.135 · 0.25 = 0.034, so the
// tilt heads for 0.8.
constexpr float TiltPerScale = 0.25f;
constexpr float TiltMin = 0.8f;
constexpr float TiltMax = 1.1f;

}  // namespace

void SpiralNew::OnStart() {
  if (auto* renderer = object().GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(true);
  object().AddComponent<engine::ModifierStack>();
  engine::ScaleModifier& scale = object().AddComponent<engine::ScaleModifier>();
  engine::BendModifier& bend = object().AddComponent<engine::BendModifier>();
  _scaleController = &scale;
  _bendController = &bend;

  bend.SetUseRadius(true);
  bend.SetRadius(-1.0f);
  bend.SetDirection(90.0f);
  bend.SetAxis(engine::BendAxis::Y);
  bend.SetGizmoRotation(engine::Vec3(1.2f, 0.0f, 0.0f));
  // Starts from the modifier's own scale so that x keeps its value; only y and z are set.
  engine::Vec3 s = scale.scale();
  s.z = 0.1f;
  s.y = 0.5f;
  scale.SetScale(s);
}

engine::ScaleModifier& SpiralNew::scaleController() const {
  engine::ScaleModifier* m = _scaleController.Get();
  if (m == nullptr) throw engine::Error("SpiralNew: the roll has no scale modifier (set-up did not run)");
  return *m;
}

engine::BendModifier& SpiralNew::bendController() const {
  engine::BendModifier* m = _bendController.Get();
  if (m == nullptr) throw engine::Error("SpiralNew: the roll has no bend modifier (set-up did not run)");
  return *m;
}

// Each tween starts from the value of this moment; calls closer together than a step overlap,
// and the newest tween's write is the one that shows in a frame where several write.
void SpiralNew::UpdateSpiralSize(bool add) {
  engine::ScaleModifier& scale = scaleController();
  engine::BendModifier& bend = bendController();
  engine::Tweens& tweens = engine().GetModule<engine::Tweens>();
  const engine::Handle<engine::ScaleModifier> scaleHandle(&scale);
  const engine::Handle<engine::BendModifier> bendHandle(&bend);

  // Each setter writes the modifier itself and holds nothing but a handle: a closure that small is
  // kept inside the tween's std::function, where a shared value and a second closure for the
  // update cost two allocations per tween and a copy of the closure at every step.
  const float s0 = scale.scale().z;
  const float s1 = add ? s0 + ScaleStep : s0 - ScaleStep;
  tweens
      .Float(s0, s1, StepDuration,
             [scaleHandle](float v) {
               if (engine::ScaleModifier* m = scaleHandle.Get()) {
                 engine::Vec3 scaled = m->scale();
                 scaled.z = v;
                 m->SetScale(scaled);
               }
             })
      .SetEase(engine::Ease::Linear)
      .SetId("asd1")
      .SetTarget(scale);

  const float r0 = bend.radius();
  tweens
      .Float(r0, add ? r0 - RadiusStep : r0 + RadiusStep, StepDuration,
             [bendHandle](float v) {
               if (engine::BendModifier* m = bendHandle.Get()) m->SetRadius(v);
             })
      .SetEase(engine::Ease::Linear)
      .SetId("asd2")
      .SetTarget(bend);

  const float g0 = bend.gizmoRotation().x;
  tweens
      .Float(g0, engine::Clamp(s1 * TiltPerScale, TiltMin, TiltMax), StepDuration,
             [bendHandle](float v) {
               if (engine::BendModifier* m = bendHandle.Get())
                 m->SetGizmoRotation(engine::Vec3(v, 0.0f, 0.0f));
             })
      .SetEase(engine::Ease::Linear)
      .SetId("asd3")
      .SetTarget(bend);
}

void RegisterSpiralNew() {
  engine::ComponentRegistry::Get().Register<SpiralNew>("SpiralNew");
}
