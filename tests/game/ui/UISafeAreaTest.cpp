// The safe area: a canvas's "SafeArea" child stretched over the screen's safe area, kept there when
// the safe area changes, with one instance watching the screen for all.

#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "support/Harness.h"
#include "ui/UISafeArea.h"

namespace {

using engine::Rect;
using engine::Vec2;

struct SafeAreaScene {
  testing_support::Harness h;

  SafeAreaScene(int w, int h_, Rect safe) { h.engine().screen().SetDevice(w, h_, safe); }
  ~SafeAreaScene() { UISafeArea::OnResolutionOrOrientationChanged.RemoveAllListeners(); }

  // A canvas with a stretched "SafeArea" child (unless told otherwise) and a UISafeArea.
  engine::RectTransform* AddCanvas(bool withSafeArea = true) {
    engine::Object& root = h.scene().CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    engine::RectTransform* area = nullptr;
    if (withSafeArea) {
      engine::Object& child = h.scene().CreateObject("SafeArea", &root);
      area = &child.AddComponent<engine::RectTransform>();
      area->SetAnchors(Vec2(0.0f), Vec2(1.0f));
      area->SetSizeDelta(Vec2(0.0f));
    }
    root.AddComponent<UISafeArea>();
    return area;
  }
  engine::Screen& screen() { return h.engine().screen(); }
};

void ExpectAnchors(const engine::RectTransform& r, Vec2 min, Vec2 max) {
  EXPECT_NEAR(r.anchorMin().x, min.x, 1e-4);
  EXPECT_NEAR(r.anchorMin().y, min.y, 1e-4);
  EXPECT_NEAR(r.anchorMax().x, max.x, 1e-4);
  EXPECT_NEAR(r.anchorMax().y, max.y, 1e-4);
}

TEST(UISafeArea, TheSafeAreaChildCoversExactlyTheSafeArea) {
  const struct {
    int w, h;
    Rect safe;
    Vec2 min, max;
  } cases[] = {
      {1080, 2400, {0, 80, 1080, 2200}, {0, 80.0f / 2400}, {1, 0.95f}},
      {1080, 2340, {0, 0, 1080, 2340}, {0, 0}, {1, 1}},
      {2400, 1080, {120, 0, 2160, 1080}, {0.05f, 0}, {0.95f, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SafeAreaScene scene(c.w, c.h, c.safe);
    const engine::RectTransform* area = scene.AddCanvas();
    ExpectAnchors(*area, c.min, c.max);
    // The game's own resolution (720 wide) keeps the same fractions.
    scene.screen().SetResolution(720, c.h * 720 / c.w, true, 60);
    scene.h.Frames(1);
    ExpectAnchors(*area, c.min, c.max);
    const Rect r = area->ScreenRect();
    const Rect expected = scene.screen().safeArea();
    EXPECT_NEAR(r.y, expected.y, 0.05);
    EXPECT_NEAR(r.height, expected.height, 0.05);
  }
}

TEST(UISafeArea, OneInstanceWatchesTheScreenAndASafeAreaChangeReanchorsEveryCanvas) {
  SafeAreaScene scene(1080, 2400, {0, 0, 1080, 2400});
  engine::RectTransform* first = scene.AddCanvas();
  engine::RectTransform* second = scene.AddCanvas();
  scene.AddCanvas(false);  // registered and polled for, with nothing to anchor
  EXPECT_EQ(UISafeArea::helperCount(), 3u);
  int raised = 0;
  UISafeArea::OnResolutionOrOrientationChanged.AddListener([&] { ++raised; });

  scene.screen().deviceSafeArea = {0, 120, 1080, 2160};
  scene.h.Frames(1);
  ExpectAnchors(*first, {0, 0.05f}, {1, 0.95f});
  ExpectAnchors(*second, {0, 0.05f}, {1, 0.95f});
  EXPECT_EQ(raised, 0);  // the safe area alone raises nothing

  scene.screen().SetResolution(720, 1600, true, 60);
  scene.h.Frames(3);
  EXPECT_EQ(raised, 1);  // once, by the watching instance only

  // The watcher goes; the next one takes over.
  scene.h.scene().Destroy(*first->object().parent());
  EXPECT_EQ(UISafeArea::helperCount(), 2u);
  scene.screen().deviceSafeArea = {0, 240, 1080, 1920};
  scene.h.Frames(1);
  ExpectAnchors(*second, {0, 0.1f}, {1, 0.9f});
}

TEST(UISafeArea, OrientationIsWatchedOnlyOnPhones) {
  for (bool mobile : {false, true}) {
    SCOPED_TRACE(mobile ? "phone" : "desktop");
    const bool was = UISafeArea::isMobilePlatform;
    UISafeArea::isMobilePlatform = mobile;
    SafeAreaScene scene(1080, 2400, {0, 0, 1080, 2400});
    scene.AddCanvas();
    int raised = 0;
    UISafeArea::OnResolutionOrOrientationChanged.AddListener([&] { ++raised; });
    scene.screen().orientation = engine::ScreenOrientation::LandscapeLeft;
    scene.h.Frames(2);
    EXPECT_EQ(raised, mobile ? 1 : 0);
    UISafeArea::isMobilePlatform = was;
  }
}

}  // namespace
