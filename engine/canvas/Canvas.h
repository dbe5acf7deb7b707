#pragma once

// The root of a screen-space UI, drawn over the 3D scene. Its rectangle is the whole screen in the
// game's pixels (engine.screen().width x height) with the pivot at the centre, so its world
// position is (w/2, h/2, 0) and every element's world position is its screen position in pixels.
// It lays its tree out again when the screen size changes, and in the frame tick it turns the
// primary pointer's presses and releases into button clicks.
//
// The canvas should be a top-level object; it sets its own transform. Content fields:
// sortingOrder (whole number, 0): canvases with a higher order are drawn over lower ones.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Screen.h"
#include "engine/math/Math.h"

namespace engine {

class Button;
class Graphic;
class Object;
class RectTransform;

// One graphic of a canvas as it is to be drawn.
struct CanvasElement {
  Object* object = nullptr;
  Graphic* graphic = nullptr;  // an Image or a Text
  RectTransform* rect = nullptr;
  float groupAlpha = 1.0f;  // the canvas groups' alphas multiplied
  float alpha = 1.0f;       // the graphic's alpha times groupAlpha
  Rect screenRect;          // axis-aligned bounds in screen pixels
};

class Canvas final : public Component {
 public:
  // The size of the rectangle the tree is laid out in, game pixels.
  Vec2 size() const;
  // The screen as it is now, game pixels, origin bottom left.
  Rect pixelRect() const;
  // The screen's safe area in game pixels.
  Rect safeArea() const;
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Takes the screen size as it is now and lays the whole tree out again.
  void Refresh();

  // The active, enabled graphics of the tree in draw order: depth first, parents before their
  // children, siblings in order; later ones are drawn over earlier ones. Nested canvases are
  // left to themselves. The pointers hold until the tree changes.
  std::vector<CanvasElement> DrawList() const;
  // The topmost object that takes a pointer hit at a screen point: a raycast-target graphic or a
  // button whose rectangle holds the point; nullptr when none.
  Object* RaycastAt(Vec2 screenPoint) const;
  // The button a press at that point goes to (the first button at or above the object hit), if it
  // takes clicks now.
  Button* ButtonAt(Vec2 screenPoint) const;

  void OnCreate() override;
  void OnTick() override;
  void ReadFields(FieldReader& reader) override;

 private:
  struct Pointer {
    Pointer() = default;
    Pointer(const Pointer&) {}  // a copy of the canvas starts with no press
    Pointer& operator=(const Pointer&) = delete;
    bool down = false;
    int finger = -1;  // the finger that pressed; -1 for the mouse
    Handle<Button> pressed;
  };
  struct Entry;
  void Collect(std::vector<Entry>& out) const;
  void PointerDown(int finger, Vec2 at);
  void PointerUp(int finger, Vec2 at, bool cancelled);
  void ProcessPointer();
  Vec2 ScreenSize() const;

  int sortingOrder_ = 0;
  Vec2 size_{0.0f};
  bool laidOut_ = false;
  Pointer pointer_;
};

}  // namespace engine
