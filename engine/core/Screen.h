#pragma once

// The screen the game draws into: the device's pixels, the game's resolution after the display
// set-up, the safe area and the frame pacing the game asked for.

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct Screen {
  // The device's own screen, in its pixels.
  int deviceWidth = 1080;
  int deviceHeight = 2340;
  // The safe area in device pixels (origin bottom left); the whole screen unless a notch says otherwise.
  Rect deviceSafeArea{0, 0, 1080, 2340};

  // The resolution the game renders at; starts as the device's.
  int width = 1080;
  int height = 2340;
  bool fullScreen = true;
  int refreshRate = 60;
  int targetFrameRate = -1;
  int vSyncCount = 1;
  ScreenOrientation orientation = ScreenOrientation::Portrait;

  void SetDevice(int w, int h, Rect safeArea);
  void SetResolution(int w, int h, bool fullscreen, int refresh);
  // The safe area in the game's resolution.
  Rect safeArea() const;
};

}  // namespace engine
