/*
 * Turns built-in levels, design files and packs into one list of StudioDesign values. A read that
 * fails with engine::Error becomes an entry with its problem set, so callers must test that before
 * using the grid.
 */
#include "studio/StudioDesigns.h"

#include "engine/core/Errors.h"
#include "studio/DesignFile.h"
#include "studio/Pack.h"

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

// Wraps round the built-in levels: with five, index 4 gives 5 and index 5 gives 1 again.
int PackMood(std::size_t index) {
  return static_cast<int>(index % Level::levels().size()) + 1;
}

std::vector<StudioDesign> ReadDesigns(const std::string& fileOrPack, const std::filesystem::path& content) {
  namespace fs = std::filesystem;
  std::vector<StudioDesign> designs;
  try {
    std::error_code ec;
    const fs::path given(fileOrPack);
    // A path that does not exist may still be a pack's name, so only an existing non-folder is
    // read as a design file.
    if (!fs::exists(given, ec) || fs::is_directory(given, ec)) {
      const Pack pack = ReadPack(FindPack(fileOrPack, content));
      for (std::size_t i = 0; i < pack.designs.size(); ++i) {
        const PackDesign& pd = pack.designs[i];
        StudioDesign d;
        d.name = engine::ShownName((pack.folder / pd.fileName).string());
        d.title = pd.design.title;
        d.mood = PackMood(i);
        d.grid = pd.design.grid;
        d.recorded = pd.certified;
        designs.push_back(std::move(d));
      }
      return designs;
    }
    const DesignFile file = ReadDesignFile(given);
    StudioDesign d;
    d.name = engine::ShownName(fileOrPack);
    d.title = file.title;
    d.grid = file.grid;
    designs.push_back(std::move(d));
  } catch (const engine::Error& e) {
    StudioDesign d;
    d.name = engine::ShownName(fileOrPack);
    d.problem = engine::EscapeText(e.what());
    // Drops anything gathered before the failure.
    designs.clear();
    designs.push_back(std::move(d));
  }
  return designs;
}
