#pragma once

// Stretches the canvas's direct child "SafeArea" over the screen's safe area (a phone's notch and
// rounded corners stay clear), and keeps it there when the safe area changes. Several canvases
// may carry one; the first registered watches the screen for all.

#include <cstdint>
#include <vector>

#include "engine/canvas/Listeners.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Screen.h"
#include "engine/math/Math.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

class UISafeArea : public engine::Component {
 public:
  UISafeArea() = default;
  // A copy starts unregistered: its own creation registers it.
  UISafeArea(const UISafeArea& other) : engine::Component(other) {}

  // Raised when the screen's resolution or orientation changes; nothing in the game listens.
  // NOLINTNEXTLINE(readability-identifier-naming): the data model's name.
  static inline engine::Listeners<> OnResolutionOrOrientationChanged;
  // Orientation changes are looked at only on a phone or tablet.
#if defined(__ANDROID__) || (defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
  static inline bool isMobilePlatform = true;
#else
  static inline bool isMobilePlatform = false;
#endif

  void OnCreate() override;
  void OnTick() override;
  void OnDestroyed() override;

  // The live instances, in the order they registered.
  static std::size_t helperCount();

 private:
  void ApplySafeArea();
  static void OrientationChanged();
  static void ResolutionChanged();
  static void SafeAreaChanged();
  static void ForgetDead();

  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  engine::Handle<engine::Canvas> canvas;
  engine::Handle<engine::RectTransform> rectNode;
  engine::Handle<engine::RectTransform> safeAreaNode;
  // NOLINTEND(readability-identifier-naming)

  // Class-wide screen state. Taken afresh when an instance is made in a new engine, so that
  // each run (and each test) starts from its own screen.
  static inline std::vector<engine::Handle<UISafeArea>> helpers;
  static inline bool screenChangeVarsInitialized = false;
  static inline engine::ScreenOrientation lastOrientation = engine::ScreenOrientation::LandscapeLeft;
  static inline engine::Vec2 lastResolution{0.0f, 0.0f};
  static inline engine::Rect lastSafeArea{0.0f, 0.0f, 0.0f, 0.0f};
  static inline std::uint64_t stateEngine_ = 0;
};
