#pragma once

// What a component sees of its entry in a content file. Each getter marks its field as read;
// the loader refuses fields nobody read, so that a misspelt field is an error, not a silence.
// Every problem names the file, the JSON path and what was expected.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

class Content;
class Material;
class Template;
struct Sprite;
struct SoundClip;

// The values a content field may take, and what a refusal calls them: a value outside is refused
// with "expected a mass from 0.001 to 1000000, found 1e-38".
struct FieldRange {
  double min;
  double max;
  const char* what;
};

// The ranges content values are checked against where they are read, one for each kind of value,
// wide enough for any level and narrow enough that the physics, the meshes and the memory hold
// (docs/content.md lists them). Every number read as a float must also fit one, finite: 3.5e38
// would turn into infinity and the positions that follow into NaN.
struct ContentRanges {
  // World positions and offsets: 100 km either way, where single precision still holds a millimetre.
  static constexpr FieldRange Coordinate{-100000.0, 100000.0, "a coordinate"};
  // Sizes, radii, heights, lengths: up to 10 km.
  static constexpr FieldRange Extent{0.0, 10000.0, "a size"};
  static constexpr FieldRange Scale{-10000.0, 10000.0, "a scale"};
  // Euler angles in degrees: a hundred turns either way.
  static constexpr FieldRange Angle{-36000.0, 36000.0, "an angle in degrees"};
  // Bullet keeps stable within a few orders of magnitude of a mass of 1.
  static constexpr FieldRange Mass{0.001, 1000000.0, "a mass"};
  static constexpr FieldRange Drag{0.0, 10000.0, "a drag"};
  // Counts of things built or kept in memory.
  static constexpr FieldRange Segments{1.0, 10000.0, "a whole number of segments"};
  static constexpr FieldRange Particles{1.0, 10000.0, "a whole number of particles"};
  static constexpr FieldRange BurstCount{0.0, 10000.0, "a count"};
  static constexpr FieldRange ParticleRate{0.0, 100000.0, "a number of particles a second"};
  // A day, the longest a run lasts.
  static constexpr FieldRange Duration{0.001, 86400.0, "a duration in seconds"};
  static constexpr FieldRange Time{0.0, 86400.0, "a time in seconds"};
};

class FieldReader {
 public:
  FieldReader(const nlohmann::json& object, std::string file, std::string path, Content* content);

  bool Has(std::string_view key) const;
  float GetFloat(std::string_view key, float fallback);
  int GetInt(std::string_view key, int fallback);
  bool GetBool(std::string_view key, bool fallback);
  std::string GetString(std::string_view key, std::string fallback = "");
  Vec2 GetVec2(std::string_view key, Vec2 fallback);
  Vec3 GetVec3(std::string_view key, Vec3 fallback);
  // [r, g, b] or [r, g, b, a]
  Color GetColor(std::string_view key, Color fallback);
  // The same, each number within `range` (refused with the file, the JSON path and the range).
  float GetFloat(std::string_view key, float fallback, const FieldRange& range);
  int GetInt(std::string_view key, int fallback, const FieldRange& range);
  Vec3 GetVec3(std::string_view key, Vec3 fallback, const FieldRange& range);
  std::vector<std::string> GetStrings(std::string_view key);
  std::vector<float> GetFloats(std::string_view key);

  // A named value from a fixed set: {{"Linear", Ease::Linear}, ...}.
  template <class E>
  E GetEnum(std::string_view key, E fallback, std::initializer_list<std::pair<const char*, E>> values) {
    if (!Has(key)) return fallback;
    const std::string name = GetString(key);
    std::string expected;
    for (const auto& [n, v] : values) {
      if (name == n) return v;
      expected += expected.empty() ? std::string("\"") + n + "\"" : std::string(", \"") + n + "\"";
    }
    Fail(key, "expected one of " + expected + ", found \"" + name + "\"");
  }

  // Resources named by path, loaded through the content loader.
  std::shared_ptr<const Material> GetMaterial(std::string_view key);
  std::vector<std::shared_ptr<const Material>> GetMaterials(std::string_view key);
  std::shared_ptr<const Sprite> GetSprite(std::string_view key);
  std::shared_ptr<const SoundClip> GetSound(std::string_view key);
  std::shared_ptr<const Template> GetTemplate(std::string_view key);

  // A nested object or an array of them, with readers of their own.
  FieldReader GetObject(std::string_view key);
  std::vector<FieldReader> GetObjects(std::string_view key);
  // The raw value, marked as read; nullptr when absent.
  const nlohmann::json* GetRaw(std::string_view key);

  [[noreturn]] void Fail(std::string_view key, const std::string& problem) const;
  // Raises for the first field that no getter asked for (besides `ignored`).
  void RefuseUnread(std::initializer_list<std::string_view> ignored = {}) const;

  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  Content* content() const { return content_; }

 private:
  // The field, marked as read; nullptr when absent.
  const nlohmann::json* Lookup(std::string_view key);
  const nlohmann::json& Field(std::string_view key);
  std::string PathOf(std::string_view key) const;
  // The numbers of an array field's value, checked as GetFloats checks them; the first `capacity`
  // go to `out`. Returns how many the array holds.
  std::size_t NumbersIn(const nlohmann::json& v, std::string_view key, float* out,
                        std::size_t capacity) const;
  float NumberAt(const nlohmann::json& v, std::string_view key, const char* what) const;
  void CheckRange(std::string_view key, double value, const FieldRange& range) const;

  const nlohmann::json& object_;
  std::string file_;
  std::string path_;
  Content* content_;
  // The keys asked for, as the object holds them (its keys stay where they are while it lives):
  // no string is copied for a field read, and checking for unread ones compares addresses.
  std::vector<const std::string*> read_;
};

}  // namespace engine
