#pragma once

// A UI element's rectangle: anchors in the parent's rectangle, a pivot, a size and a position.
//
// The object's Transform stays the truth for position, rotation and scale. The element's local
// position is the anchor reference point in the parent's rectangle (relative to the parent's
// pivot) plus anchoredPosition, so whatever moves the transform (a tween, game code) moves the
// element, and anchoredPosition() reads back what it did. When the parent's rectangle changes,
// the layout writes new local positions that keep each child's anchored position, and stretched
// children resize with it. Layout touches x and y of the local position only; z, rotation and
// scale are left alone.
//
// Content fields (all optional):
//   anchorMin, anchorMax  [x, y], fractions of the parent's rectangle, 0..1, min <= max ([0.5, 0.5])
//   pivot                 [x, y], fraction of the element's own rectangle, 0..1 ([0.5, 0.5])
//   anchoredPosition      [x, y] pixels from the anchor reference point to the pivot ([0, 0])
//   sizeDelta             [x, y] pixels: the size minus what the anchors span ([100, 100])
// The x and y of an element's content "position" are replaced by the layout.

#include <array>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Screen.h"
#include "engine/math/Math.h"

namespace engine {

class Object;

enum class RectAxis { Horizontal, Vertical };
enum class RectEdge { Left, Right, Bottom, Top };

class RectTransform final : public Component {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform& other);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const;
  // The lower left and upper right corners relative to the anchor corners.
  Vec2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
  Vec2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vec2(1.0f) - pivot_); }

  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  // Writes the local position (x and y).
  void SetAnchoredPosition(Vec2 v);
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Makes the size along one axis `size`, keeping the anchors.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  // Anchors the element to one edge of its parent, `inset` pixels in, `size` pixels long.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

  // The rectangle in the element's own space, relative to its pivot (before scale and rotation).
  Rect rect() const;
  Vec2 size() const;
  // The corners in world (= screen) space: lower left, upper left, upper right, lower right.
  std::array<Vec3, 4> WorldCorners() const;
  // Axis-aligned bounds of the corners in screen pixels, scale and rotation included.
  Rect ScreenRect() const;
  // Whether a screen point lies on the element's rectangle as drawn (exact under rotation).
  bool ContainsScreenPoint(Vec2 point) const;

  // Lays out this element again: the local position follows a change of the parent's
  // rectangle so that anchoredPosition stays.
  void Layout();
  // The same for every element of a tree (inactive ones included), parents first.
  static void LayoutTree(Object& root);

  void OnCreate() override;
  void ReadFields(FieldReader& reader) override;

 private:
  friend class Canvas;
  struct Frame {
    Vec2 size{0.0f};
    Vec2 pivot{0.0f};
  };
  bool InScene() const;
  bool DrivenByCanvas() const;
  Frame ParentFrame() const;
  Vec2 ReferencePoint() const;
  // Makes sure the position has a reference point under the current parent.
  void Settle() const;
  void Changed();
  void WriteLocalXY(Vec2 xy) const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100.0f, 100.0f};

  // The reference point the local position is measured from, and the parent it was taken in.
  mutable Vec2 reference_{0.0f};
  mutable Handle<Object> referenceParent_;
  mutable bool settled_ = false;
  // The anchored position to take when first laid out, unless something placed the object
  // somewhere else first (then the placement wins): `pendingAt` is where it stood when copied.
  mutable std::optional<Vec2> pending_ = Vec2(0.0f);
  mutable std::optional<Vec3> pendingAt_;
};

}  // namespace engine
