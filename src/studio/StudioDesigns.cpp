#include "studio/StudioDesigns.h"

std::vector<StudioDesign> BuiltInDesigns() {
  std::vector<StudioDesign> designs;
  for (std::size_t i = 0; i < Level::levels().size(); ++i) {
    StudioDesign d;
    d.name = "built-in design " + std::to_string(i + 1);
    d.title = d.name;
    d.mood = static_cast<int>(i) + 1;
    d.grid = Level::levels()[i];
    designs.push_back(std::move(d));
  }
  return designs;
}

int PackMood(std::size_t index) {
  return static_cast<int>(index % Level::levels().size()) + 1;
}

std::vector<StudioDesign> ReadDesigns(const std::string& fileOrPack) {
  StudioDesign d;
  d.name = fileOrPack;
  d.problem = "design files are not read yet";
  return {d};
}
