#pragma once

// One animation the character can be asked for: the name of the controller parameter behind it
// and whether that parameter is a state (bool or integer) or a trigger.

#include <string>
#include <utility>

class AnimationModel {
 public:
  AnimationModel(std::string animName, bool isState) : animName_(std::move(animName)), isState_(isState) {}

  const std::string& animName() const { return animName_; }
  bool isState() const { return isState_; }

 private:
  std::string animName_;
  bool isState_;
};
