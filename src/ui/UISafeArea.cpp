/*
 * Converts the screen's safe rectangle into anchor fractions for each instance's "SafeArea" child.
 * Instances enter a shared list in OnCreate, and the one at its front compares the screen with the
 * shared last values on every tick. A changed safe area is applied to all registered instances,
 * while a changed resolution or orientation only raises the event.
 */
#include "ui/UISafeArea.h"

#include <algorithm>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace {

const engine::Screen& CurrentScreen() {
  return engine::Engine::Get().screen();
}

}  // namespace

void UISafeArea::OnCreate() {
  // Class-wide state outlives an engine, so a new serial clears it before this instance registers;
  // a leftover entry at the front would keep the new instances from watching.
  if (stateEngine_ != engine().serial()) {
    stateEngine_ = engine().serial();
    helpers.clear();
    screenChangeVarsInitialized = false;
    lastOrientation = engine::ScreenOrientation::LandscapeLeft;
    lastResolution = engine::Vec2(0.0f);
    lastSafeArea = engine::Rect{};
  }
  ForgetDead();
  const engine::Handle<UISafeArea> self(this);
  if (std::find(helpers.begin(), helpers.end(), self) == helpers.end()) helpers.push_back(self);

  canvas = object().GetComponent<engine::Canvas>();
  rectNode = object().GetComponent<engine::RectTransform>();
  engine::Object* child = object().FindChild("SafeArea");
  safeAreaNode = child ? child->GetComponent<engine::RectTransform>() : nullptr;

  // Only the first instance takes the baseline. If a later one refreshed it, the watcher would
  // miss a change it had not yet seen, and the older instances would keep stale anchors.
  if (!screenChangeVarsInitialized) {
    const engine::Screen& screen = engine().screen();
    lastOrientation = screen.orientation;
    lastResolution = engine::Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
    lastSafeArea = screen.safeArea();
    screenChangeVarsInitialized = true;
  }
  ApplySafeArea();
}

void UISafeArea::ApplySafeArea() {
  engine::RectTransform* node = safeAreaNode.Get();
  if (node == nullptr) return;
  const engine::Screen& screen = engine().screen();
  const engine::Rect r = screen.safeArea();
  // The canvas's rectangle is the screen's; without a canvas the screen itself stands in.
  const engine::Canvas* c = canvas.Get();
  const engine::Rect pixels =
      c ? c->pixelRect()
        : engine::Rect{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
  // Avoids dividing by zero; the anchors stay as they were.
  if (pixels.width <= 0.0f || pixels.height <= 0.0f) return;
  const float w = pixels.width;
  const float h = pixels.height;
  // On 1000 x 2000 pixels, a safe area at (0, 100) sized 1000 x 1800 gives anchors (0, 0.05) and
  // (1, 0.95).
  node->SetAnchors(engine::Vec2(r.x / w, r.y / h), engine::Vec2((r.x + r.width) / w, (r.y + r.height) / h));
}

void UISafeArea::OnTick() {
  ForgetDead();
  // Dead entries are dropped first, so that one at the front cannot stop the watching.
  if (helpers.empty() || helpers.front().Get() != this) return;
  const engine::Screen& screen = engine().screen();
  // This comes before the resolution check because OrientationChanged stores the new size too, so
  // one rotation raises the event once.
  if (isMobilePlatform && screen.orientation != lastOrientation) OrientationChanged();
  if (!(screen.safeArea() == lastSafeArea)) SafeAreaChanged();
  if (static_cast<float>(screen.width) != lastResolution.x ||
      static_cast<float>(screen.height) != lastResolution.y)
    ResolutionChanged();
}

void UISafeArea::OnDestroyed() {
  const engine::Handle<UISafeArea> self(this);
  // If this was the watcher, the next in registration order takes over.
  std::erase(helpers, self);
  ForgetDead();
}

std::size_t UISafeArea::helperCount() {
  ForgetDead();
  return helpers.size();
}

void UISafeArea::OrientationChanged() {
  const engine::Screen& screen = CurrentScreen();
  lastOrientation = screen.orientation;
  lastResolution = engine::Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
  OnResolutionOrOrientationChanged.Invoke();
}

void UISafeArea::ResolutionChanged() {
  const engine::Screen& screen = CurrentScreen();
  lastResolution = engine::Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
  OnResolutionOrOrientationChanged.Invoke();
}

void UISafeArea::SafeAreaChanged() {
  lastSafeArea = CurrentScreen().safeArea();
  // Walks a copy, so the loop holds even if the list changes meanwhile; each handle is checked
  // again before use.
  const std::vector<engine::Handle<UISafeArea>> now = helpers;
  for (const auto& h : now) {
    if (UISafeArea* s = h.Get()) s->ApplySafeArea();
  }
}

void UISafeArea::ForgetDead() {
  std::erase_if(helpers, [](const engine::Handle<UISafeArea>& h) { return !h.isAlive(); });
}
