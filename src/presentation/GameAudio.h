#pragma once

// One entry of a sound catalogue: a clip and the base volume it plays at.

#include <memory>
#include <utility>

#include "engine/resources/Assets.h"

namespace Managers {

class GameAudio {
 public:
  GameAudio(std::shared_ptr<const engine::SoundClip> clip, float volume)
      : clip_(std::move(clip)), volume_(volume) {}

  const std::shared_ptr<const engine::SoundClip>& Clip() const { return clip_; }
  float Volume() const { return volume_; }

 private:
  std::shared_ptr<const engine::SoundClip> clip_;
  float volume_;
};

}  // namespace Managers
