#pragma once

// A material: a shader name and named colour and float properties. Renderers hand out their
// own copies, so that colouring one object leaves the others that share the material alone.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct Sprite;

class Material {
 public:
  Material() = default;
  explicit Material(std::string name, std::string shader = "Lit")
      : name_(std::move(name)), shader_(std::move(shader)) {}

  // The id of a property name; the same name always gives the same id in a run.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  bool HasColor(int id) const;
  bool HasColor(std::string_view name) const { return HasColor(PropertyToID(name)); }
  // An unset colour reads as (0, 0, 0, 0).
  Color GetColor(int id) const;
  Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
  void SetColor(int id, const Color& c);
  void SetColor(std::string_view name, const Color& c) { SetColor(PropertyToID(name), c); }
  // The main colour, "_Color".
  Color color() const { return GetColor(ColorId()); }
  void SetColor(const Color& c) { SetColor(ColorId(), c); }
  static int ColorId();

  bool HasFloat(int id) const;
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  void SetFloat(int id, float v);
  void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }

  const std::shared_ptr<const Sprite>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<const Sprite> t) { texture_ = std::move(t); }

  const std::vector<std::pair<int, Color>>& colors() const { return colors_; }
  const std::vector<std::pair<int, float>>& floats() const { return floats_; }
  // Changes with every property write, so that a renderer can tell when to re-upload.
  unsigned version() const { return version_; }

 private:
  std::string name_;
  std::string shader_ = "Lit";
  std::vector<std::pair<int, Color>> colors_;
  std::vector<std::pair<int, float>> floats_;
  std::shared_ptr<const Sprite> texture_;
  unsigned version_ = 0;
};

}  // namespace engine
