#pragma once

// A design that the scene gives, built in place of the stored level's: on the object tagged
// "LevelManager", the level manager builds this grid (with the colours of level `mood`) whenever
// it would build a level, and places a copy of `content` in the level's world, so that the
// content is made anew with every rebuild and goes with the level when the run ends.
//
// Content fields: "mood" (1 to 5, default 1), "rows" (strings of cell codes 0 to 7, row 0
// first, all of one length), "content" (a template path; optional).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/Level.h"

namespace engine {
class Template;
}
class GameplayManager;

class SceneDesign : public engine::Component {
 public:
  void ReadFields(engine::FieldReader& reader) override;

  void Build(GameplayManager& gameplay) const;

  int mood() const { return mood_; }
  const LevelGrid& grid() const { return grid_; }

 private:
  int mood_ = 1;
  LevelGrid grid_{0, 0};
  std::shared_ptr<const engine::Template> content_;
};
