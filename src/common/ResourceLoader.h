#pragma once

// The one place where the game loads templates, materials and sound clips by resource path.
// A path with nothing behind it raises engine::FileNotFound ("<path>...no file found - please
// check the configuration"); a resource of another kind raises engine::InvalidCast.

#include <memory>
#include <string>

#include "engine/resources/Content.h"

class ResourceLoader {
 public:
  static std::shared_ptr<const engine::Template> LoadTemplate(const std::string& path);
  static std::shared_ptr<const engine::Material> LoadMaterial(const std::string& path);
  static std::shared_ptr<const engine::SoundClip> LoadAudioClip(const std::string& path);
  static std::shared_ptr<const engine::Sprite> LoadSprite(const std::string& path);
  static std::string LoadText(const std::string& path);

 private:
  static engine::Content& Content();
};
