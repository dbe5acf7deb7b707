#pragma once

// The content loader. A resource path such as "Prefabs/Player/Player" names a file under the
// content folder; its extension tells the kind: .json (a template, material or scene, by its
// "kind" field), .png (sprite), .wav (sound clip), .txt (text). Loaded resources are cached.
//
// A path with nothing behind it raises FileNotFound whose message is the path followed by
// "...no file found - please check the configuration"; a path of another kind raises InvalidCast.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Module.h"
#include "engine/core/Object.h"
#include "engine/resources/Assets.h"
#include "engine/resources/Material.h"

namespace engine {

// A placeable object tree loaded from content. Its root belongs to no scene.
class Template {
 public:
  Template(std::string path, std::unique_ptr<Object> root) : path_(std::move(path)), root_(std::move(root)) {}
  const std::string& path() const { return path_; }
  const Object& root() const { return *root_; }
  Object& root() { return *root_; }

 private:
  std::string path_;
  std::unique_ptr<Object> root_;
};

class Content : public Module {
 public:
  static constexpr const char* MissingSuffix = "...no file found - please check the configuration";

  explicit Content(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }

  std::shared_ptr<const Template> LoadTemplate(std::string_view path);
  std::shared_ptr<const Material> LoadMaterial(std::string_view path);
  std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
  std::shared_ptr<const SoundClip> LoadSound(std::string_view path);
  std::string LoadText(std::string_view path);
  // A scene file's objects, built but not yet in any scene (hand them to Scene::Load).
  std::vector<std::unique_ptr<Object>> LoadScene(std::string_view path);

  bool Exists(std::string_view path) const;

  // Builds objects from JSON (an object entry as content files hold it); for tools and tests.
  std::unique_ptr<Object> BuildObject(const nlohmann::json& entry, const std::string& file,
                                      const std::string& jsonPath);

  // Where a content-relative file lives, for messages.
  std::string DisplayName(const std::filesystem::path& file) const;

 private:
  enum class Kind { Template, Material, Scene, Sprite, Sound, Text };
  struct Found {
    std::filesystem::path file;
    Kind kind;
    nlohmann::json json;  // a JSON file's contents, read once to learn its kind
  };
  Found Locate(std::string_view path, Kind wanted) const;
  nlohmann::json ReadJson(const std::filesystem::path& file) const;
  static const char* KindName(Kind k);

  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const Material>, std::less<>> materials_;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
  std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> sounds_;
  std::vector<std::string> loadingTemplates_;  // to refuse templates that contain themselves
};

}  // namespace engine
