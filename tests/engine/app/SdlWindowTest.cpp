// The window's translation of SDL's events into the game's input: window pixels to game pixels
// with y upwards, touches, keys, and the close request. Runs on SDL's offscreen video driver, so
// it needs no desktop; events are pushed into SDL's queue as the desktop would deliver them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/app/desktop/SdlWindow.h"
#include "engine/core/Errors.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace {

class SdlWindowTest : public ::testing::Test {
 protected:
  // One window for the whole program, never closed: closing it unloads the GL driver, whose
  // allocations the leak checker of the sanitizer build would then report from unknown code.
  static engine::SdlWindow* SharedWindow(std::string* whyNot) {
    static std::string reason;
    static engine::SdlWindow* shared = []() -> engine::SdlWindow* {
      ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
      try {
        return new engine::SdlWindow("test", 1080, 2340);
      } catch (const engine::Error& e) {
        reason = e.what();
        return nullptr;
      }
    }();
    *whyNot = reason;
    return shared;
  }

  void SetUp() override {
    std::string why;
    window = SharedWindow(&why);
    if (window == nullptr) GTEST_SKIP() << "no offscreen window can be made here: " << why;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &width, &height);
    windowId = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    screen.width = 720;
    screen.height = 1560;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window's opening or an earlier test left
  }

  void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  bool Pump() {
    input.BeginFrame();
    return window->PumpEvents(input, screen);
  }

  engine::SdlWindow* window = nullptr;
  int width = 0;
  int height = 0;
  Uint32 windowId = 0;
  engine::Screen screen;
  engine::Input input;
};

TEST_F(SdlWindowTest, APressAtTheWindowsCornersLandsAtTheGameScreensCornersWithYUp) {
  ASSERT_GT(width, 0);
  Mouse(SDL_MOUSEBUTTONDOWN, 0, height);  // the window's bottom left
  ASSERT_TRUE(Pump());
  ASSERT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_NEAR(input.mousePosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(input.mousePosition().y, 0.0f, 1e-3f);

  Mouse(SDL_MOUSEBUTTONUP, width / 2, height / 4);  // a quarter down from the top
  ASSERT_TRUE(Pump());
  ASSERT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_NEAR(input.mousePosition().x, 360.0f, 720.0f / static_cast<float>(width));
  EXPECT_NEAR(input.mousePosition().y, 1170.0f, 1560.0f / static_cast<float>(height));
}

TEST_F(SdlWindowTest, TouchesArriveOnceAsTouchesNotAlsoAsTheMouse) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 3;
  e.tfinger.x = 0.25f;  // normalised, from the top left
  e.tfinger.y = 0.75f;
  SDL_PushEvent(&e);
  Mouse(SDL_MOUSEBUTTONDOWN, width / 4, height * 3 / 4, SDL_TOUCH_MOUSEID);  // SDL's copy of the touch
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 3);
  EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Began);
  EXPECT_NEAR(input.GetTouch(0).position.x, 180.0f, 1.0f);
  EXPECT_NEAR(input.GetTouch(0).position.y, 390.0f, 1.0f);
}

TEST_F(SdlWindowTest, KeysArriveByTheirGameNamesAndRepeatsAreNotPresses) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = windowId;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_h;
  e.key.keysym.scancode = SDL_SCANCODE_H;
  SDL_PushEvent(&e);
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(input.GetKeyDown("H"));

  e.key.repeat = 1;
  SDL_PushEvent(&e);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(input.GetKeyDown("H"));
}

TEST_F(SdlWindowTest, ClosingTheWindowEndsTheLoop) {
  ASSERT_TRUE(Pump());
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(Pump());
}

}  // namespace
