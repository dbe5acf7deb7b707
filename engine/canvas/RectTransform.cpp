/*
 * Computes a UI element's rectangle and keeps its Transform in step with it. Sizes are worked out
 * on demand by going up the parents, while the position lives in the Transform, measured from a
 * cached reference point. Settle takes that reference the first time and after a change of parent;
 * Layout moves the element when the reference shifts. Setters for anchors, pivot and size settle
 * first, change the field, then lay out the subtree. Outside a scene a position waits in pending_
 * until Settle can apply it.
 */
#include "engine/canvas/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"

namespace engine {

RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_) {
  // A copy is laid out afresh under whatever parent it is placed: it keeps the original's
  // anchored position unless the placement puts it somewhere else.
  if (other.InScene()) {
    pending_ = other.anchoredPosition();
    pendingAt_ = other.transform().localPosition();
  } else {
    pending_ = other.pending_;
    pendingAt_ = other.pendingAt_;
    // Remembers where the source stood, so that Settle can tell whether the copy has been placed
    // elsewhere since.
    if (!pendingAt_ && other.hasOwner()) pendingAt_ = other.transform().localPosition();
  }
}

bool RectTransform::InScene() const {
  return hasOwner() && object().scene() != nullptr && !object().isDestroyed();
}

bool RectTransform::DrivenByCanvas() const {
  return hasOwner() && object().GetComponent<Canvas>() != nullptr;
}

RectTransform::Frame RectTransform::ParentFrame() const {
  const Object* parent = hasOwner() ? object().parent() : nullptr;
  // With no parent rectangle the frame is zero: anchors then have no effect and the size is just
  // sizeDelta.
  if (parent == nullptr) return {};
  if (const Canvas* canvas = parent->GetComponent<Canvas>()) return {canvas->size(), Vec2(0.5f)};
  if (const RectTransform* rt = parent->GetComponent<RectTransform>()) return {rt->size(), rt->pivot_};
  return {};
}

Vec2 RectTransform::size() const {
  if (hasOwner()) {
    if (const Canvas* canvas = object().GetComponent<Canvas>()) return canvas->size();
  }
  // In a parent 800 wide, anchors 0.25 and 0.75 span 400, and a sizeDelta of -20 leaves 380.
  return ParentFrame().size * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
  const Vec2 s = size();
  // A canvas is centred whatever pivot_ says, matching the frame ParentFrame gives its children.
  const Vec2 p = DrivenByCanvas() ? Vec2(0.5f) : pivot_;
  return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

Vec2 RectTransform::ReferencePoint() const {
  const Frame f = ParentFrame();
  const Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  // Measured from the parent's pivot: in a parent 800 wide with pivot 0.5, an anchor at 1 gives
  // -400 + 800 = 400.
  return -f.pivot * f.size + f.size * anchor;
}

void RectTransform::WriteLocalXY(Vec2 xy) const {
  Transform& t = transform();
  const Vec3 local = t.localPosition();
  if (local.x != xy.x || local.y != xy.y) t.SetLocalPosition(Vec3(xy.x, xy.y, local.z));
}

// Const readers call this too, so the first read in a scene may write the transform.
void RectTransform::Settle() const {
  if (!InScene()) return;
  const Handle<Object> parent(object().parent());
  if (settled_ && parent == referenceParent_) return;
  reference_ = ReferencePoint();
  referenceParent_ = parent;
  if (!settled_) {
    settled_ = true;
    // Without pendingAt_ the waiting position is applied wherever the object stands; with it, only
    // if the object has not moved since.
    if (pending_ && !DrivenByCanvas() && (!pendingAt_ || *pendingAt_ == transform().localPosition())) {
      WriteLocalXY(reference_ + *pending_);
    }
    // Dropped even when not applied, because from here on the transform alone holds the position.
    pending_.reset();
    pendingAt_.reset();
  }
  // Moved to another parent: the transform stands, and positions are measured in the new parent.
}

void RectTransform::Layout() {
  if (!InScene()) return;
  const Handle<Object> parent(object().parent());
  if (!settled_ || parent != referenceParent_) {
    Settle();
    return;
  }
  const Vec2 next = ReferencePoint();
  if (next == reference_) return;
  // Must be read before reference_ changes, as it subtracts the old one. If the reference goes
  // from 400 to 500, a local x of 380 is anchored at -20 and becomes 480.
  const Vec2 anchored = anchoredPosition();
  reference_ = next;
  if (!DrivenByCanvas()) WriteLocalXY(next + anchored);
}

void RectTransform::LayoutTree(Object& root) {
  root.ForEachInTree([](Object& o) {
    if (o.isDestroyed()) return;
    for (RectTransform* rt : o.GetComponents<RectTransform>())
      rt->Layout();
  });
}

void RectTransform::Changed() {
  // The whole subtree, because children measure from this element's size and pivot.
  if (InScene()) LayoutTree(object());
}

Vec2 RectTransform::anchoredPosition() const {
  if (!InScene()) return pending_.value_or(Vec2(0.0f));
  Settle();
  const Vec3 local = transform().localPosition();
  return Vec2(local.x, local.y) - reference_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (!InScene()) {
    pending_ = v;
    // A position set explicitly applies wherever the object is placed, so the remembered spot no
    // longer counts.
    pendingAt_.reset();
    return;
  }
  Settle();
  WriteLocalXY(reference_ + v);
}

void RectTransform::SetAnchorMin(Vec2 v) {
  SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vec2 v) {
  SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  // Fixes the reference under the old anchors, so that Layout sees the difference and keeps
  // anchoredPosition. Without it, an element just moved to a new parent would be measured with the
  // new anchors and stay where it is.
  Settle();
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}

void RectTransform::SetPivot(Vec2 v) {
  Settle();
  pivot_ = v;
  Changed();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  Settle();
  sizeDelta_ = v;
  Changed();
}

void RectTransform::SetOffsetMin(Vec2 v) {
  const Vec2 offset = v - offsetMin();
  Settle();
  sizeDelta_ -= offset;
  // Shifts the pivot so the upper right corner stays: with size 100, pivot 0.5 and position 0,
  // moving offsetMin from -50 to -30 gives size 80 and position 10, and offsetMax is still 50.
  const Vec2 anchored = anchoredPosition() + offset * (Vec2(1.0f) - pivot_);
  SetAnchoredPosition(anchored);
  Changed();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 offset = v - offsetMax();
  Settle();
  sizeDelta_ += offset;
  const Vec2 anchored = anchoredPosition() + offset * pivot_;
  SetAnchoredPosition(anchored);
  Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float s) {
  const int i = axis == RectAxis::Horizontal ? 0 : 1;
  Vec2 delta = sizeDelta_;
  // Solves size() for sizeDelta: a size of 300 across a fully spanned parent of 800 needs -500.
  delta[i] = s - ParentFrame().size[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float s) {
  const int i = (edge == RectEdge::Left || edge == RectEdge::Right) ? 0 : 1;
  const bool far = edge == RectEdge::Right || edge == RectEdge::Top;
  Settle();
  anchorMin_[i] = far ? 1.0f : 0.0f;
  anchorMax_[i] = anchorMin_[i];
  sizeDelta_[i] = s;
  // Has to come before the position is written, since this moves reference_ to the new anchor.
  Changed();
  Vec2 anchored = anchoredPosition();
  // For the right edge with inset 10, size 100 and pivot 0.5 this is -60, which puts the element's
  // right side at -10.
  anchored[i] = far ? -inset - s * (1.0f - pivot_[i]) : inset + s * pivot_[i];
  SetAnchoredPosition(anchored);
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  const Rect r = rect();
  std::array<Vec3, 4> c = {Vec3(r.x, r.y, 0.0f), Vec3(r.x, r.y + r.height, 0.0f),
                           Vec3(r.x + r.width, r.y + r.height, 0.0f), Vec3(r.x + r.width, r.y, 0.0f)};
  if (!hasOwner()) return c;
  Settle();
  const Mat4& m = transform().localToWorld();
  for (Vec3& v : c)
    v = Vec3(m * Vec4(v, 1.0f));
  return c;
}

Rect RectTransform::ScreenRect() const {
  const auto c = WorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& v : c) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vec2 point) const {
  if (!hasOwner()) return false;
  Settle();
  // The screen is the world's xy plane: invert the element's 2D part of its world matrix.
  const Mat4& m = transform().localToWorld();
  // The matrix is indexed column first, so a and b weigh local x and y in screen x, and c and d in
  // screen y.
  const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  const float det = a * d - b * c;
  // Written as a negated test so that a NaN determinant is turned away as well.
  if (!(std::fabs(det) > 1e-12f)) return false;  // scaled to nothing
  const float px = point.x - m[3][0], py = point.y - m[3][1];
  const float lx = (d * px - b * py) / det;
  const float ly = (a * py - c * px) / det;
  const Rect r = rect();
  return lx >= r.x && lx <= r.x + r.width && ly >= r.y && ly <= r.y + r.height;
}

void RectTransform::OnCreate() {
  Settle();
}

namespace {
Vec2 ReadUnitPair(FieldReader& r, const char* key, Vec2 fallback) {
  const Vec2 v = r.GetVec2(key, fallback);
  if (v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) r.Fail(key, "expected fractions from 0 to 1");
  return v;
}
}  // namespace

void RectTransform::ReadFields(FieldReader& r) {
  anchorMin_ = ReadUnitPair(r, "anchorMin", anchorMin_);
  anchorMax_ = ReadUnitPair(r, "anchorMax", anchorMax_);
  if (anchorMax_.x < anchorMin_.x || anchorMax_.y < anchorMin_.y) {
    r.Fail("anchorMax", "expected anchorMax at or above anchorMin on both axes");
  }
  pivot_ = ReadUnitPair(r, "pivot", pivot_);
  pending_ = r.GetVec2("anchoredPosition", pending_.value_or(Vec2(0.0f)));
  pendingAt_.reset();
  sizeDelta_ = r.GetVec2("sizeDelta", sizeDelta_);
}

}  // namespace engine
