#pragma once

#include <string>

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
  // As the run ends, the last chance to write what the module keeps on disk (tried again after a
  // failed write). Returns why some of it is not stored, or an empty text when all is (or when the
  // module keeps nothing on disk by design); the app reports it under storageName().
  virtual std::string Save() { return {}; }
  virtual const char* storageName() const { return "storage"; }
};

}  // namespace engine
