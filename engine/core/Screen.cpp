/*
 * Keeps the device's size apart from the game's resolution and scales the safe area between them
 * on request; SetDevice resets the resolution to the device's.
 */
#include "engine/core/Screen.h"

namespace engine {

void Screen::SetDevice(int w, int h, Rect safe) {
  deviceWidth = w;
  deviceHeight = h;
  deviceSafeArea = safe;
  width = w;
  height = h;
  // A square screen counts as portrait.
  orientation = w > h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetResolution(int w, int h, bool fullscreen, int refresh) {
  width = w;
  height = h;
  fullScreen = fullscreen;
  refreshRate = refresh;
}

Rect Screen::safeArea() const {
  if (deviceWidth <= 0 || deviceHeight <= 0)
    return {0, 0, static_cast<float>(width), static_cast<float>(height)};
  // At 540 x 1170 on a 1080 x 2340 device both factors are 0.5, so a safe height of 2200 becomes
  // 1100.
  const float sx = static_cast<float>(width) / static_cast<float>(deviceWidth);
  const float sy = static_cast<float>(height) / static_cast<float>(deviceHeight);
  return {deviceSafeArea.x * sx, deviceSafeArea.y * sy, deviceSafeArea.width * sx,
          deviceSafeArea.height * sy};
}

}  // namespace engine
