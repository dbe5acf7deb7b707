#pragma once

// An object "Enemy" with a child "Body" and an Animator read from content, in a headless engine
// ticking a quarter second a frame.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/resources/FieldReader.h"
#include "support/Harness.h"

namespace animation_test {

// Counts calls of the operation "HandHit", invoked by name from clip events.
class HitCounter : public engine::Component {
 public:
  int hits = 0;
  void HandHit() { ++hits; }
  static void Register() { engine::AddOperation<HitCounter>("HandHit", &HitCounter::HandHit); }
};

class AnimatorTest : public ::testing::Test {
 protected:
  testing_support::Harness h{1, 0.25};
  std::ostringstream errors;
  engine::Object* root = nullptr;
  engine::Object* body = nullptr;

  void SetUp() override { h.engine().errors().SetOutput(&errors); }

  engine::Animator& Make(const std::string& fields) {
    root = &h.scene().CreateObject("Enemy");
    body = &h.scene().CreateObject("Body", root);
    auto& a = root->AddComponent<engine::Animator>();
    const nlohmann::json j = nlohmann::json::parse(fields);
    engine::FieldReader r(j, "enemy.json", "/root/components/0", nullptr);
    a.ReadFields(r);
    r.RefuseUnread();
    return a;
  }
  std::size_t ErrorCount() { return h.engine().errors().total(); }
};

}  // namespace animation_test
