#include "engine/render/MaterialPainter.h"

#include <algorithm>

#include "engine/math/SameBits.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

bool SameColors(const std::vector<MaterialPainter::Paint>& kept,
                std::initializer_list<MaterialPainter::Paint> colors) {
  return std::equal(kept.begin(), kept.end(), colors.begin(), colors.end(), [](const auto& a, const auto& b) {
    return a.first == b.first && SameBits(a.second.r, b.second.r) && SameBits(a.second.g, b.second.g) &&
           SameBits(a.second.b, b.second.b) && SameBits(a.second.a, b.second.a);
  });
}

// A palette edited while the game runs makes new variants; past this many the old ones are let go.
constexpr std::size_t MaxVariants = 64;

}  // namespace

std::shared_ptr<const Material> MaterialPainter::VariantOf(const std::shared_ptr<const Material>& source,
                                                           std::initializer_list<Paint> colors) {
  for (const Variant& v : variants_) {
    if (v.source == source && SameColors(v.colors, colors)) return v.painted;
  }
  if (variants_.size() >= MaxVariants) variants_.clear();
  auto painted = std::make_shared<Material>(*source);
  for (const auto& [id, color] : colors)
    painted->SetColor(id, color);
  variants_.push_back({.source = source, .colors = colors, .painted = painted});
  return painted;
}

void MaterialPainter::PaintSlot(MeshRenderer& renderer, std::size_t slot,
                                std::initializer_list<Paint> colors) {
  const std::shared_ptr<const Material>* source =
      slot < renderer.materialCount() ? &renderer.sharedMaterials()[slot] : nullptr;
  if (source == nullptr || *source == nullptr || renderer.hasOwnCopy(slot)) {
    // Past the materials this raises the renderer's own error; a slot without a material and one
    // already coloured on its own are painted in the renderer's copy, as before.
    Material& own = renderer.material(slot);
    for (const auto& [id, color] : colors)
      own.SetColor(id, color);
    return;
  }
  renderer.SetSharedMaterial(slot, VariantOf(*source, colors));
}

}  // namespace engine
