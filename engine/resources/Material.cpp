/*
 * Keeps a material's colours and floats as lists of id and value pairs, searched from the front.
 * Ids come from one name table shared by all materials, so an id works on each of them. Setters
 * overwrite or append, so an id occurs once per list.
 */
#include "engine/resources/Material.h"

#include <map>

namespace engine {

namespace {
struct PropertyNames {
  std::map<std::string, int, std::less<>> ids;
  std::vector<std::string> names;
};
PropertyNames& Names() {
  static PropertyNames* names = new PropertyNames();
  return *names;
}
}  // namespace

int Material::PropertyToID(std::string_view name) {
  PropertyNames& n = Names();
  auto it = n.ids.find(name);
  if (it != n.ids.end()) return it->second;
  // The id is the name's index, so it is taken before the append: the first name gets 0, the next
  // 1.
  const int id = static_cast<int>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

// The reference holds only until a new name is registered, since growing the vector may move the
// strings.
const std::string& Material::PropertyName(int id) {
  static const std::string unknown;
  const PropertyNames& n = Names();
  return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<std::size_t>(id)] : unknown;
}

int Material::ColorId() {
  static const int id = PropertyToID("_Color");
  return id;
}

bool Material::HasColor(int id) const {
  for (const auto& [k, v] : colors_) {
    if (k == id) return true;
  }
  return false;
}

Color Material::GetColor(int id) const {
  for (const auto& [k, v] : colors_) {
    if (k == id) return v;
  }
  return Color::Clear();
}

void Material::SetColor(int id, const Color& c) {
  ++version_;
  for (auto& [k, v] : colors_) {
    if (k == id) {
      v = c;
      return;
    }
  }
  colors_.emplace_back(id, c);
}

bool Material::HasFloat(int id) const {
  for (const auto& [k, v] : floats_) {
    if (k == id) return true;
  }
  return false;
}

float Material::GetFloat(int id) const {
  for (const auto& [k, v] : floats_) {
    if (k == id) return v;
  }
  return 0.0f;
}

void Material::SetFloat(int id, float value) {
  ++version_;
  for (auto& [k, v] : floats_) {
    if (k == id) {
      v = value;
      return;
    }
  }
  floats_.emplace_back(id, value);
}

}  // namespace engine
