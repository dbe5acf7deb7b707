#pragma once

// The content loader. A resource path such as "Prefabs/Player/Player" names a file under the
// content folder; its extension tells the kind: .json (a template, material or scene, by its
// "kind" field), .png (sprite), .wav (sound clip), .txt (text). Loaded resources are cached.
//
// A path with nothing behind it raises FileNotFound whose message is the path followed by
// "...no file found - please check the configuration"; a path of another kind raises InvalidCast.
//
// Every other problem with a file raises ContentError naming the file and the JSON path, also when
// a component's own check refuses a value. A template or scene may nest its objects at most
// MaxDepth levels deep (counting the templates that place it) and expand to at most MaxObjects
// objects; a content file is read only when it is a regular file of at most MaxFileBytes.

#include <cstddef>
#include <cstdint>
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

class FieldReader;
class RegularFile;

// A placeable object tree loaded from content. Its root belongs to no scene.
class Template {
 public:
  Template(std::string path, std::unique_ptr<Object> root, int height = 1, std::size_t objectCount = 1)
      : path_(std::move(path)), root_(std::move(root)), height_(height), objectCount_(objectCount) {}
  const std::string& path() const { return path_; }
  const Object& root() const { return *root_; }
  Object& root() { return *root_; }
  // Levels of objects, the root's included, and the objects of the tree.
  int height() const { return height_; }
  std::size_t objectCount() const { return objectCount_; }

 private:
  std::string path_;
  std::unique_ptr<Object> root_;
  int height_;
  std::size_t objectCount_;
};

class Content : public Module {
 public:
  static constexpr const char* MissingSuffix = "...no file found - please check the configuration";
  static constexpr int MaxDepth = 32;
  static constexpr std::size_t MaxObjects = 10000;
  static constexpr std::uint64_t MaxFileBytes = std::uint64_t{32} << 20;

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

  // Reads a component's fields from its entry: a refusal by the component's own check (a range,
  // a value of the wrong kind) is raised as a ContentError naming the entry.
  static void ReadComponentFields(Component& component, FieldReader& entry, const std::string& typeName);

  // Live editing (ContentWatch). While kept, the JSON of every scene and template file built is
  // remembered under its display name, so that an edit on disk can be told from what runs.
  struct BuiltFile {
    std::filesystem::path file;
    nlohmann::json json;  // as last built, or as last edited while the game ran
  };
  void KeepBuiltFiles(bool keep) { keepBuilt_ = keep; }
  const std::map<std::string, BuiltFile, std::less<>>& builtFiles() const { return builtFiles_; }
  // The kept file of that display name, or nullptr when it was not built while kept.
  const BuiltFile* FindBuiltFile(std::string_view name) const;
  void SetBuiltJson(std::string_view name, nlohmann::json json);
  // A content file's JSON, read as a load reads it (the same limits and messages).
  nlohmann::json ReadJsonFile(const std::filesystem::path& file) const { return ReadJson(file); }
  // Builds the objects of a scene or template file's JSON as loading it would, and throws them
  // away: raises what a start with this file would raise.
  void CheckBuild(const nlohmann::json& json, const std::string& name);
  // The root of every template loaded so far (prototypes, which edits reach too).
  template <class F>
  void ForEachTemplateRoot(F&& fn) {
    for (auto& [path, t] : templates_)
      fn(t->root());
  }

 private:
  enum class Kind { Template, Material, Scene, Sprite, Sound, Text };
  struct Found {
    std::string file;  // to open
    std::string name;  // for messages
    Kind kind;
    nlohmann::json json;              // a JSON file's contents, read once to learn its kind
    std::unique_ptr<RegularFile> in;  // any other file, open
  };
  // What a file's build has spent of the limits.
  struct Budget {
    std::size_t objects = 0;
  };
  Found Locate(std::string_view path, Kind wanted) const;
  nlohmann::json ReadJson(const std::filesystem::path& file) const;
  nlohmann::json ParseJson(const std::string& text, const std::string& name) const;
  std::string ReadFileText(const std::filesystem::path& file) const;
  // The whole of a file Locate opened; raises naming it when it cannot be read whole.
  static std::string ReadText(RegularFile& in, const std::string& name);
  // A resource file's name for messages, as DisplayName gives it.
  std::string NameOf(const std::string& file, std::size_t stem) const;
  // `depth`: the level the entry's object stands at, counting the templates that place it;
  // `height` is set to the levels of the tree built.
  std::unique_ptr<Object> Build(const nlohmann::json& entry, const std::string& file,
                                const std::string& jsonPath, int depth, Budget& budget, int& height);
  // A template placed at `depth` (its root at that level); one not loaded yet is built there.
  std::shared_ptr<const Template> LoadTemplateAt(std::string_view path, int depth);
  std::unique_ptr<Object> BuildTemplateRoot(const nlohmann::json& j, const std::string& name, int depth,
                                            Budget& budget, int& height);
  std::vector<std::unique_ptr<Object>> BuildSceneObjects(const nlohmann::json& j, const std::string& name);
  static const char* KindName(Kind k);

  std::filesystem::path root_;
  std::string rootText_;  // root_ spelled out, ending in a slash: resource names are joined to it
  // What DisplayName puts before a resource's own name, when the root's spelling allows working it
  // out once; otherwise each name is worked out whole.
  std::optional<std::string> namePrefix_;
  std::map<std::string, std::shared_ptr<Template>, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const Material>, std::less<>> materials_;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
  std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> sounds_;
  std::vector<std::string> loadingTemplates_;  // to refuse templates that contain themselves
  bool keepBuilt_ = false;
  std::map<std::string, BuiltFile, std::less<>> builtFiles_;
};

}  // namespace engine
