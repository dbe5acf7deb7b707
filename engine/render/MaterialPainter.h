#pragma once

// Paints renderers' materials with a few colours, sharing what it paints: every renderer painted
// alike from the same material draws one recoloured material instead of a copy of its own (a level's
// hundreds of cells take a handful of colours). What is drawn is what colouring each renderer's
// own copy would draw; a renderer that already has its own copy of the slot has that copy painted,
// so a colour tweened or set on it earlier is kept. The renderer's `material(i)` still hands out its
// own copy (of the painted material) when someone asks for it.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/resources/Material.h"

namespace engine {

class MeshRenderer;

class MaterialPainter {
 public:
  using Paint = std::pair<int, Color>;  // a colour property id and its colour

  // Sets the colours on material slot i of the renderer. A slot past its materials raises the
  // error `renderer.material(i)` raises.
  void PaintSlot(MeshRenderer& renderer, std::size_t slot, std::initializer_list<Paint> colors);

  // The recoloured materials kept so far (for tests).
  std::size_t variantCount() const { return variants_.size(); }

 private:
  struct Variant {
    std::shared_ptr<const Material> source;
    std::vector<Paint> colors;
    std::shared_ptr<const Material> painted;
  };
  std::shared_ptr<const Material> VariantOf(const std::shared_ptr<const Material>& source,
                                            std::initializer_list<Paint> colors);

  std::vector<Variant> variants_;
};

}  // namespace engine
