/*
 * Lays out a screen-sized UI tree and turns pointer input into button clicks. Each tick lays the
 * tree out again if the screen size changed, then handles the frame's input events. Drawing and
 * hit-testing use the same list, rebuilt on each call by a depth-first walk: DrawList reads it
 * forwards and RaycastAt backwards, so what is drawn last is hit first. A press keeps its button
 * in pointer_, and the release clicks it only if ButtonAt still gives the same one.
 */
#include "engine/canvas/Canvas.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/resources/FieldReader.h"

namespace engine {

// Walk sets either graphic or button, not both, so an object with one of each gives two entries.
struct Canvas::Entry {
  Object* object = nullptr;
  Graphic* graphic = nullptr;
  Button* button = nullptr;
  RectTransform* rect = nullptr;
  CanvasGroup::State state;
};

Vec2 Canvas::ScreenSize() const {
  if (!hasOwner() || object().scene() == nullptr) return Vec2(0.0f);
  const Screen& s = engine().screen();
  return Vec2(static_cast<float>(s.width), static_cast<float>(s.height));
}

Vec2 Canvas::size() const {
  // Before the first Refresh nothing is stored in size_, so the live screen size stands in.
  return laidOut_ ? size_ : ScreenSize();
}

Rect Canvas::pixelRect() const {
  const Vec2 s = ScreenSize();
  return {0.0f, 0.0f, s.x, s.y};
}

Rect Canvas::safeArea() const {
  if (!hasOwner() || object().scene() == nullptr) return {};
  return engine().screen().safeArea();
}

void Canvas::Refresh() {
  size_ = ScreenSize();
  laidOut_ = true;
  Transform& t = transform();
  // An 800 x 600 screen gives (400, 300, 0).
  const Vec3 centre(size_.x * 0.5f, size_.y * 0.5f, 0.0f);
  if (object().parent() == nullptr) {
    if (t.localPosition() != centre || t.localRotation() != IdentityQuat() || t.localScale() != Vec3(1.0f)) {
      t.SetLocal(centre, IdentityQuat(), Vec3(1.0f));
    }
  } else if (t.position() != centre) {
    t.SetPosition(centre);
  }
  if (RectTransform* rt = object().GetComponent<RectTransform>()) {
    // Equal anchors span nothing, so sizeDelta alone is the whole size.
    rt->anchorMin_ = Vec2(0.0f);
    rt->anchorMax_ = Vec2(0.0f);
    rt->pivot_ = Vec2(0.5f);
    rt->sizeDelta_ = size_;
  }
  RectTransform::LayoutTree(object());
}

void Canvas::OnCreate() {
  Refresh();
}

void Canvas::OnTick() {
  if (ScreenSize() != size_) Refresh();
  ProcessPointer();
}

namespace {
template <class Out>
void Walk(const Object& o, const Object& root, CanvasGroup::State state, Out& out) {
  if (!o.activeInHierarchy() || o.isDestroyed()) return;
  // A nested canvas ends the walk here; the root is exempt, or it would skip itself.
  if (&o != &root && o.GetComponent<Canvas>() != nullptr) return;
  // The state is passed by value, so one child's groups do not reach its siblings.
  state = CanvasGroup::Apply(o, state);
  if (RectTransform* rt = o.GetComponent<RectTransform>()) {
    Object& self = const_cast<Object&>(o);
    for (Button* b : o.GetComponents<Button>()) {
      if (b->isActiveAndEnabled()) out.push_back({&self, nullptr, b, rt, state});
    }
    for (Graphic* g : o.GetComponents<Graphic>()) {
      if (g->isActiveAndEnabled()) out.push_back({&self, g, nullptr, rt, state});
    }
  }
  for (std::size_t i = 0; i < o.childCount(); ++i)
    Walk(o.child(i), root, state, out);
}
}  // namespace

void Canvas::Collect(std::vector<Entry>& out) const {
  if (!hasOwner()) return;
  const Object* parent = object().parent();
  // Walk applies the canvas's own groups, so the starting state covers only those above it.
  Walk(object(), object(), parent ? CanvasGroup::Of(*parent) : CanvasGroup::State{}, out);
}

std::vector<CanvasElement> Canvas::DrawList() const {
  std::vector<Entry> entries;
  Collect(entries);
  std::vector<CanvasElement> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) {
    if (e.graphic == nullptr) continue;
    // A graphic alpha of 0.5 under a group alpha of 0.5 gives 0.25.
    out.push_back({e.object, e.graphic, e.rect, e.state.alpha, e.graphic->alpha() * e.state.alpha,
                   e.rect->ScreenRect()});
  }
  return out;
}

Object* Canvas::RaycastAt(Vec2 p) const {
  std::vector<Entry> entries;
  Collect(entries);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->state.blocksRaycasts) continue;
    // Button entries pass this test, so a button can be hit even when its graphics are not raycast
    // targets.
    if (it->graphic != nullptr && !it->graphic->raycastTarget()) continue;
    if (it->rect->ContainsScreenPoint(p)) return it->object;
  }
  return nullptr;
}

Button* Canvas::ButtonAt(Vec2 p) const {
  for (Object* o = RaycastAt(p); o != nullptr; o = o->parent()) {
    for (Button* b : o->GetComponents<Button>()) {
      // The first button up the tree takes the press, whether or not it can click now.
      if (b->isActiveAndEnabled()) return b->isInteractable() ? b : nullptr;
    }
    if (o == &object()) break;
  }
  return nullptr;
}

void Canvas::PointerDown(int finger, Vec2 at) {
  // The platform may report one press both as a touch and as a mouse press: the first counts.
  if (pointer_.down) return;
  // Set even when the press hits no button, so a second report of that press is ignored too.
  pointer_.down = true;
  pointer_.finger = finger;
  pointer_.pressed = Handle<Button>(ButtonAt(at));
}

void Canvas::PointerUp(int finger, Vec2 at, bool cancelled) {
  if (!pointer_.down) return;  // a second report of a release already handled
  // With finger 2 down, a release of finger 3 is ignored, but a mouse release (-1) ends any press.
  if (finger >= 0 && pointer_.finger >= 0 && finger != pointer_.finger) return;  // another finger
  // Cleared before the click runs, so a listener finds no press still held.
  pointer_.down = false;
  Button* pressed = pointer_.pressed.Get();
  pointer_.pressed.Reset();
  if (cancelled || pressed == nullptr || ButtonAt(at) != pressed) return;
  engine().Contain(pressed, "onClick", [&] { pressed->Click(); });
}

void Canvas::ProcessPointer() {
  const Input* input = engine().FindModule<Input>();
  if (input == nullptr) return;
  // A copy: a listener may feed or reset input.
  const std::vector<InputEvent> events = input->frameEvents();
  for (const InputEvent& e : events) {
    // Tested for each event, since a listener run for an earlier one may have destroyed or
    // disabled the canvas.
    if (isDestroyed() || !isActiveAndEnabled()) return;
    switch (e.kind) {
      case InputEventKind::MouseDown:
        if (e.button == 0) PointerDown(-1, e.position);
        break;
      case InputEventKind::MouseUp:
        if (e.button == 0) PointerUp(-1, e.position, false);
        break;
      case InputEventKind::Touch:
        if (e.phase == TouchPhase::Began) PointerDown(e.fingerId, e.position);
        if (e.phase == TouchPhase::Ended) PointerUp(e.fingerId, e.position, false);
        if (e.phase == TouchPhase::Canceled) PointerUp(e.fingerId, e.position, true);
        break;
      default:
        break;
    }
  }
}

void Canvas::ReadFields(FieldReader& r) {
  sortingOrder_ = r.GetInt("sortingOrder", sortingOrder_);
}

}  // namespace engine
