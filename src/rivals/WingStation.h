#pragma once

// Scene content: a holder for a wing (a Weapon). When the run starts, and `delay` seconds later,
// a copy of the wing template flies from `launchFrom` to `landAt` (both in the holder's space)
// along an arc, scaling, turning and fading in its colour; once landed it is switched on, so that
// bots see it in their trigger volumes. The first bot that comes within `reach` of it makes it
// drop (Release).
//
// Content fields: "wing" (template path), "launchFrom" ([0, 0, 0]), "landAt" ([0, 1, 0]),
// "delay" (0), "duration" (1.5), "horizontalArc" (0), "verticalArc" (0), "animateColor" (true),
// "scale" ([1, 1, 1]), "rotation" ([0, 0, 0], Euler degrees), "reach" (1.5).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class Template;
}
class Bot;
class GameplayManager;
class Weapon;

class WingStation : public engine::Component {
 public:
  void OnStart() override;
  void OnPhysicsStep() override;
  void ReadFields(engine::FieldReader& reader) override;

  Weapon* wing() const { return wing_.Get(); }

  std::shared_ptr<const engine::Template> wingTemplate;
  engine::Vec3 launchFrom{0.0f};
  engine::Vec3 landAt{0.0f, 1.0f, 0.0f};
  float delay = 0.0f;
  float duration = 1.5f;
  float horizontalArc = 0.0f;
  float verticalArc = 0.0f;
  bool animateColor = true;
  engine::Vec3 scale{1.0f};
  engine::Vec3 rotation{0.0f};
  float reach = 1.5f;

 private:
  void Launch();

  engine::Handle<GameplayManager> gameplay_;
  engine::Handle<Weapon> wing_;
  std::vector<engine::Handle<Bot>> bots_;
  bool launched_ = false;
  bool flown_ = false;
  bool switchedOn_ = false;
};
