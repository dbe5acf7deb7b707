#pragma once

// An engine module that takes part in the frame: physics, tweens, audio and the like register
// one with the engine and are called at their stage of the frame.

namespace engine {

class Module {
 public:
  virtual ~Module() = default;
  // After the components' physics-step hooks of each fixed step: advance and deliver contacts.
  virtual void PhysicsStep(float /*dt*/) {}
  // After the timers: tweens and other per-frame animation.
  virtual void Update() {}
  // After the late hooks.
  virtual void LateUpdate() {}
  // Last thing of the frame.
  virtual void EndFrame() {}
};

}  // namespace engine
