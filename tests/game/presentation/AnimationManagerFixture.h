#pragma once

// A scene with the animation manager and a virtual camera, driven one frame at a time with any
// delta, so that a record's clock can be read off the deltas given (game time counts at most
// 0.333 s of a frame, so the tests keep to deltas below that).

#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "presentation/AnimationManager.h"
#include "support/Harness.h"
#include "support/Near.h"

namespace animation_testing {

using engine::Vec3;

class AnimationManagerTest : public ::testing::Test {
 protected:
  AnimationManagerTest() {
    rig.SetTag("VCAM");
    managerObject.SetTag("AnimationManager");
    // What the scene set up is overwritten by the manager's creation step.
    vcam.body().followOffset = Vec3(1, 2, 3);
    vcam.aim().trackedObjectOffset = Vec3(4, 5, 6);
    vcam.noise().amplitudeGain = 7;
    vcam.noise().frequencyGain = 8;
    // A frame of no time: the creation step runs, no clock moves.
    h.Frame(0.0);
  }

  // Rigid bodies need the physics world.
  void UsePhysics() { h.engine().EmplaceModule<engine::PhysicsWorld>(); }
  void Tick(double delta) { h.Frame(delta); }
  void Ticks(int n, double delta) {
    for (int i = 0; i < n; ++i)
      h.Frame(delta);
  }
  engine::Time& time() { return h.engine().time(); }
  Vec3 body() const { return vcam.body().followOffset; }
  Vec3 aim() const { return vcam.aim().trackedObjectOffset; }

  testing_support::Harness h;
  engine::Object& rig = h.scene().CreateObject("Virtual Camera");
  engine::VirtualCamera& vcam = rig.AddComponent<engine::VirtualCamera>();
  engine::Object& managerObject = h.scene().CreateObject("AnimationManager");
  AnimationManager& anim = managerObject.AddComponent<AnimationManager>();
};

}  // namespace animation_testing
