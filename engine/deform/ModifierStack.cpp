/*
 * Keeps an undeformed copy of an object's mesh in source_ and writes the deformed one to output_,
 * which the object's MeshFilter is given to draw. SyncSource notices a replaced or rewritten mesh
 * and Adopt copies it in; Apply then runs Deform if the stack is dirty or not yet prepared. Deform
 * starts from source_ each time, so effects do not pile up. A stack also drives its group members
 * and collider stack with its own modifiers, and a stack with inGroup_ set leaves Apply to its
 * driver.
 */
#include "engine/deform/ModifierStack.h"

#include <algorithm>

#include "engine/canvas/TextMesh.h"
#include "engine/core/Object.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

// Centre and half size: x from 2 to 6 gives centre 4, extent 2. No points give default bounds.
Bounds BoundsOf(const std::vector<Vec3>& points) {
  if (points.empty()) return {};
  Vec3 lo = points[0], hi = points[0];
  for (const Vec3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// The bits of i pick the high or low side of x, y and z: i = 5 gives high x, low y, high z.
std::array<Vec3, 8> Corners(const Bounds& b) {
  const Vec3 lo = b.min(), hi = b.max();
  std::array<Vec3, 8> c;
  for (int i = 0; i < 8; ++i)
    c[i] = Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
  return c;
}

}  // namespace

// output_, the group, the collider stack and the driver are not carried over, so the copy does not
// write into the original's mesh.
ModifierStack::ModifierStack(const ModifierStack& other)
    : Component(other),
      source_(other.source_),
      bounds_(other.bounds_),
      // The copied filter holds a copy of what the original drew; it is claimed at creation.
      claimCopiedMesh_(other.output_ != nullptr || other.claimCopiedMesh_),
      inGroup_(other.inGroup_),
      dynamicMesh_(other.dynamicMesh_),
      recalcNormals_(other.recalcNormals_),
      recalcBounds_(other.recalcBounds_),
      recalcTangents_(other.recalcTangents_),
      recalcColliders_(other.recalcColliders_),
      hideInInspector_(other.hideInInspector_) {}

void ModifierStack::OnCreate() {
  // A label on the same object is rebuilt by others: it is this stack's text mesh.
  if (textMesh_.Get() == nullptr && object().GetComponent<TextMesh>() != nullptr) textMesh_ = &object();
  SyncSource();
  dirty_ = true;
}

void ModifierStack::OnStart() {
  SyncSource();
}

void ModifierStack::UpdateMesh() {
  if (enabled()) Apply();
}

void ModifierStack::OnDestroyed() {
  auto* filter = object().GetComponent<MeshFilter>();
  if (filter == nullptr) return;
  // The filter may have another updater by now, which must stay.
  if (filter->updater() == this) filter->SetUpdater(nullptr);
  // Without its stack the object shows its mesh undeformed again.
  if (output_ && filter->ownMesh() == output_) *output_ = source_;
}

void ModifierStack::SyncSource() {
  auto* filter = hasOwner() ? object().GetComponent<MeshFilter>() : nullptr;
  if (filter == nullptr) return;
  if (filter->updater() == nullptr) filter->SetUpdater(this);
  // The copied mesh is already deformed, and adopting it as the source would deform it twice.
  // source_ came along with the copy, so only the output is taken over. The claim is tried once;
  // if the position counts differ, the mesh is handled as a new one below.
  if (claimCopiedMesh_) {
    claimCopiedMesh_ = false;
    if (filter->hasOwnMesh() && filter->ownMesh()->positions.size() == source_.positions.size()) {
      output_ = filter->ownMesh();
      writtenVersion_ = output_->version();
      dirty_ = true;
      return;
    }
  }
  // Not drawnMesh(): that would ask this stack again.
  const std::shared_ptr<const Mesh> drawn =
      filter->hasOwnMesh() ? std::shared_ptr<const Mesh>(filter->ownMesh()) : filter->sharedMesh();
  if (drawn == nullptr) return;
  if (drawn == output_) {
    // Someone rewrote the deformed mesh itself: that is the new shape to deform.
    if ((dynamicMesh_ || checkInPlace_) && output_->version() != writtenVersion_) Adopt(*output_);
    checkInPlace_ = false;
    return;
  }
  checkInPlace_ = false;
  Adopt(*drawn);
  // From here the filter holds output_, so the next sync can recognise it instead of adopting the
  // deformed mesh as a new source.
  filter->SetMesh(output_);
}

// `mesh` may be output_ itself, after a rewrite in place; then it is not copied onto itself. The
// bounds are measured afresh, replacing any given earlier through SetBounds.
void ModifierStack::Adopt(const Mesh& mesh) {
  source_ = mesh;
  if (!output_) {
    output_ = std::make_shared<Mesh>(mesh);
  } else if (output_.get() != &mesh) {
    *output_ = mesh;
  }
  bounds_ = BoundsOf(source_.positions);
  dirty_ = true;
}

void ModifierStack::SetSourceMesh(const Mesh& mesh) {
  Adopt(mesh);
  auto* filter = hasOwner() ? object().GetComponent<MeshFilter>() : nullptr;
  if (filter != nullptr && filter->ownMesh() != output_) filter->SetMesh(output_);
}

void ModifierStack::SetBounds(const Bounds& bounds) {
  if (bounds.center == bounds_.center && bounds.extents == bounds_.extents) return;
  bounds_ = bounds;
  dirty_ = true;
}

void ModifierStack::SetColliderStack(ModifierStack* stack) {
  colliderStack_ = stack;
  dirty_ = true;
}

void ModifierStack::SetInGroup(bool inGroup) {
  inGroup_ = inGroup;
  dirty_ = true;
}

void ModifierStack::SetRecalcNormals(bool on) {
  recalcNormals_ = on;
  dirty_ = true;
}

void ModifierStack::SetRecalcBounds(bool on) {
  recalcBounds_ = on;
  dirty_ = true;
}

void ModifierStack::NotifyMeshChanged() {
  checkInPlace_ = true;
  dirty_ = true;
  NotifyMembersAdded(0);
}

// `from` is the index of the first member to mark: with five members and from = 3, the last two
// are marked. The collider stack is marked whatever `from` is.
void ModifierStack::NotifyMembersAdded(std::size_t from) {
  // Members learn their source here, so that one drawn before it (or while the source itself is
  // not drawn at all) asks it to deform instead of showing its mesh straight.
  auto mark = [this](ModifierStack* m) {
    if (m == nullptr || m == this) return;
    m->checkInPlace_ = true;
    m->dirty_ = true;
    m->driver_ = this;
  };
  for (std::size_t i = from; i < group_.size(); ++i)
    mark(group_[i].Get());
  mark(colliderStack_.Get());
}

void ModifierStack::Apply() {
  if (inGroup_) {
    // Without an enabled driver that is itself outside a group, a grouped stack is left as it is.
    // Refusing grouped drivers also keeps two stacks from handing the call back and forth.
    ModifierStack* driver = driver_.Get();
    if (driver != nullptr && driver != this && !driver->inGroup_ && driver->enabled())
      driver->ApplyMember(*this);
    return;
  }
  SyncSource();
  // Remembered before Deform clears dirty_, because the members must follow whenever this stack
  // was deformed. It goes first, since its own run prepares the modifiers that the members borrow.
  const bool self = dirty_ || !prepared_;
  if (self) Deform(nullptr);
  auto drive = [&](ModifierStack* member) {
    if (member == nullptr || member == this) return;
    member->SyncSource();
    if (self || member->dirty_ || member->driver_.Get() != this) {
      member->Deform(this);
      member->driver_ = this;
    }
  };
  for (std::size_t i = 0; i < group_.size(); ++i)
    drive(group_[i].Get());
  drive(colliderStack_.Get());
}

void ModifierStack::ApplyMember(ModifierStack& member) {
  // The source's change reaches every member at once; else only the member drawn is looked at, so
  // that drawing a group of n members costs n, not n times n.
  SyncSource();
  if (dirty_ || !prepared_) {
    Apply();
    return;
  }
  member.SyncSource();
  if (member.dirty_ || member.driver_.Get() != this) {
    member.Deform(this);
    member.driver_ = this;
  }
}

// With `settings` null the stack uses its own modifiers. Otherwise each enabled one is replaced by
// the source's modifier of the same kind and position, if there is one, while the offset stays the
// member's own.
void ModifierStack::Deform(const ModifierStack* settings) {
  std::array<Vec3, 8> box = Corners(bounds_);
  Mesh* out = output_.get();
  std::span<Vec3> points, normals;
  if (out != nullptr) {
    if (out->positions.size() != source_.positions.size() ||
        out->triangles.size() != source_.triangles.size() || out->normals.size() != source_.normals.size()) {
      *out = source_;
    } else {
      std::copy(source_.positions.begin(), source_.positions.end(), out->positions.begin());
      std::copy(source_.normals.begin(), source_.normals.end(), out->normals.begin());
    }
    points = out->positions;
    if (!recalcNormals_ && out->normals.size() == out->positions.size()) normals = out->normals;
  }

  int seen[ModifierKindCount] = {};
  const auto& components = object().components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->isDestroyed()) continue;
    auto* own = dynamic_cast<Modifier*>(c);
    if (own == nullptr) continue;
    // Counted before the enabled check, so that disabling a modifier does not shift the pairing:
    // with the first of two bends off, the second still has n = 1 and matches the source's second.
    const int n = seen[static_cast<int>(own->kind())]++;
    if (!own->enabled()) continue;
    Modifier* use = own;
    if (settings != nullptr && settings->hasOwner()) {
      if (Modifier* s = FindModifier(settings->object(), own->kind(), n)) {
        if (!s->enabled()) continue;
        use = s;  // prepared when the source deformed itself
      }
    }
    // A borrowed modifier is not prepared again: that would fit it to this member's box and
    // overwrite what the source worked out.
    if (use == own) own->Prepare(box, own->offset());
    use->Deform(points, normals, own->offset());
    // The box is deformed along with the mesh, so the next modifier's Prepare sees the extent left
    // by this one.
    use->Deform(box, {}, own->offset());
  }

  if (out != nullptr) {
    if (recalcNormals_ && !out->triangles.empty()) out->RecalculateNormals();
    if (recalcBounds_) out->RecalculateBounds();
    out->MarkChanged();
    // Read after MarkChanged, so that SyncSource does not take this write for someone else's.
    writtenVersion_ = out->version();
    ++deformCount_;
  }
  // A run with borrowed settings may have skipped Prepare on this stack's own modifiers, so it
  // does not count.
  if (settings == nullptr) prepared_ = true;
  dirty_ = false;
}

void ModifierStack::ReadFields(FieldReader& r) {
  recalcNormals_ = r.GetBool("recalcNormals", recalcNormals_);
  recalcBounds_ = r.GetBool("recalcBounds", recalcBounds_);
  recalcTangents_ = r.GetBool("recalcTangents", recalcTangents_);
  recalcColliders_ = r.GetBool("recalcColliders", recalcColliders_);
  dynamicMesh_ = r.GetBool("dynamicMesh", dynamicMesh_);
  hideInInspector_ = r.GetBool("hideInInspector", hideInInspector_);
}

}  // namespace engine
