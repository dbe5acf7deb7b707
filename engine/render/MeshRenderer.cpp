/*
 * Keeps two lists side by side: the shared materials and this renderer's own copies, where a copy,
 * once made, hides the shared material in its slot. Asking for a material to change goes through
 * MakeCopy, while drawnMaterial only looks. Replacing a shared material drops the slot's copy,
 * since otherwise the old copy would go on being drawn.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/render/Shaders.h"
#include "engine/resources/FieldReader.h"

namespace engine {

// The new renderer's own list stays empty, so its first request for a material copies the snapshot
// in turn.
MeshRenderer::MeshRenderer(const MeshRenderer& other) : Component(other) {
  shared_.reserve(other.shared_.size());
  for (std::size_t i = 0; i < other.shared_.size(); ++i) {
    const bool hasOwn = i < other.own_.size() && other.own_[i];
    // A snapshot: the original may go on recolouring its copy without touching this one.
    shared_.push_back(hasOwn ? std::make_shared<const Material>(*other.own_[i]) : other.shared_[i]);
  }
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<const Material>> materials) {
  shared_ = std::move(materials);
  own_.clear();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
  if (shared_.empty()) {
    shared_.push_back(std::move(material));
  } else {
    shared_[0] = std::move(material);
  }
  // Copies in the other slots are kept.
  if (!own_.empty()) own_[0].reset();
}

void MeshRenderer::SetSharedMaterial(std::size_t i, std::shared_ptr<const Material> material) {
  if (i >= shared_.size()) throw ArgumentOutOfRange("index", static_cast<long long>(i));
  shared_[i] = std::move(material);
  if (i < own_.size()) own_[i].reset();
}

// Needs i below the number of shared materials. Resizing keeps the copies already made, and a
// second call for the same slot does nothing, so references handed out earlier still refer to the
// drawn copy.
void MeshRenderer::MakeCopy(std::size_t i) {
  if (own_.size() != shared_.size()) own_.resize(shared_.size());
  if (own_[i]) return;
  // A slot without a material gets a fresh one, so the caller always has something to colour.
  auto copy = shared_[i] ? std::make_shared<Material>(*shared_[i]) : std::make_shared<Material>("Material");
  // Marks the copy by name: "Wall" becomes "Wall (Instance)".
  copy->SetName(copy->name() + " (Instance)");
  own_[i] = std::move(copy);
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  for (std::size_t i = 0; i < shared_.size(); ++i)
    MakeCopy(i);
  own_.resize(shared_.size());
  return own_;
}

Material& MeshRenderer::material() {
  // Tested here, before material(0), so that a renderer without materials gets a message of its
  // own instead of an index error.
  if (shared_.empty()) {
    if (const ContentSource* s = source())
      throw ContentError(s->file, s->path + "/materials", "holds no material");
    throw Error("MeshRenderer" + (hasOwner() ? " of " + object().name() : std::string()) +
                " has no material");
  }
  return material(0);
}

Material& MeshRenderer::material(std::size_t i) {
  if (i >= shared_.size()) {
    // A renderer from content names the list that is too short, so that the file can be mended.
    if (const ContentSource* s = source()) {
      throw ContentError(s->file, s->path + "/materials",
                         "holds " + std::to_string(shared_.size()) + " material(s); material " +
                             std::to_string(i) + " (counting from 0) is asked for");
    }
    throw ArgumentOutOfRange("index", static_cast<long long>(i));
  }
  MakeCopy(i);
  return *own_[i];
}

// Makes no copy, so drawing leaves sharing intact. The pointer is borrowed: replacing the slot's
// material may free what it points to.
const Material* MeshRenderer::drawnMaterial(std::size_t i) const {
  if (i < own_.size() && own_[i]) return own_[i].get();
  return i < shared_.size() ? shared_[i].get() : nullptr;
}

void MeshRenderer::ReadFields(FieldReader& r) {
  // Content that leaves the field out keeps the materials the renderer already has.
  if (!r.Has("materials")) return;
  auto materials = r.GetMaterials("materials");
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const std::string& shader = materials[i]->shader();
    if (!IsMeshShader(shader)) {
      // The path names the entry at fault, such as "materials/2" for the third.
      r.Fail("materials/" + std::to_string(i), "material \"" + materials[i]->name() +
                                                   "\" uses the shader \"" + shader +
                                                   "\"; a mesh takes one of " + MeshShaderList());
    }
  }
  // Stored through the setter so that own copies made from the earlier materials go too.
  SetSharedMaterials(std::move(materials));
}

}  // namespace engine
