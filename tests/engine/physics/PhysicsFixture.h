#pragma once

// A headless engine with a physics world, and a component that keeps count of what its object is
// told about contacts.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "support/Harness.h"

namespace physics_test {

using engine::Object;
using engine::Vec3;

// Counts the contacts its object is in, and writes each event into a journal shared by all:
// "<receiver> +trigger <other>:<tag> via <own collider's object>".
struct Contacts : engine::Component {
  int triggers = 0;
  int collisions = 0;
  int triggerBegins = 0;
  int triggerEnds = 0;
  int collisionBegins = 0;
  int collisionEnds = 0;
  int lowestAfterEnd = INT_MAX;  // the trigger count right after each end
  std::vector<engine::Contact> seen;
  std::vector<std::string>* journal = nullptr;

  void Note(const char* what, const engine::Contact& c) {
    seen.push_back(c);
    if (journal == nullptr) return;
    journal->push_back(object().name() + " " + what + " " + c.other->name() + ":" + c.other->tag() + " via " +
                       c.ownCollider->object().name());
  }
  void OnTriggerBegin(const engine::Contact& c) override {
    ++triggers;
    ++triggerBegins;
    Note("+trigger", c);
  }
  void OnTriggerEnd(const engine::Contact& c) override {
    --triggers;
    ++triggerEnds;
    lowestAfterEnd = std::min(lowestAfterEnd, triggers);
    Note("-trigger", c);
  }
  void OnCollisionBegin(const engine::Contact& c) override {
    ++collisions;
    ++collisionBegins;
    Note("+collision", c);
  }
  void OnCollisionEnd(const engine::Contact& c) override {
    --collisions;
    ++collisionEnds;
    Note("-collision", c);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal;  // outlives the engine: teardown delivers ends too
  testing_support::Harness h;
  engine::Engine& e = h.engine();
  engine::PhysicsWorld& world = e.EmplaceModule<engine::PhysicsWorld>();
  engine::Scene& scene = h.scene();

  // An object that keeps count of its contacts.
  Object& Make(const std::string& name, Vec3 position, Object* parent = nullptr) {
    Object& o = scene.CreateObject(name, parent);
    o.transform().SetPosition(position);
    o.AddComponent<Contacts>().journal = &journal;
    return o;
  }
  static engine::BoxCollider& Box(Object& o, Vec3 size, bool trigger = false) {
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
  }
  static engine::RigidBody& Body(Object& o, bool kinematic, bool gravity = false) {
    auto& body = o.AddComponent<engine::RigidBody>();
    body.SetKinematic(kinematic);
    body.SetUseGravity(gravity);
    return body;
  }
  static Contacts& Of(Object& o) { return *o.GetComponent<Contacts>(); }

  // Fixed steps as the frame runs them: pending second phases, then hooks and the world.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      scene.RunStarts();
      e.PhysicsStep();
    }
  }
};

}  // namespace physics_test
