// Touch on the window: SDL's finger events drive the pointer as the mouse does; the first finger
// steers until it lifts, a second one changes nothing, and the mouse events SDL makes from a
// touch are not taken twice.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/Window.h"

using namespace engine;

namespace {

class WindowTouch : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = Window::Open({.width = 400, .height = 800, .hidden = true}, error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    Input::Reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { Input::Reset(); }

  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  static void Mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  // One frame of input.
  void Frame() {
    window->PumpEvents();
    Input::BeginFrame();
  }
  // A fraction of the window (y down, as SDL gives it) in our pixels (y up).
  Vec2 At(float x, float y) const {
    return {x * static_cast<float>(window->drawableWidth()),
            (1 - y) * static_cast<float>(window->drawableHeight())};
  }

  std::unique_ptr<Window> window;
};

TEST_F(WindowTouch, TheFirstFingerSteersThroughASecondOne) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::mousePosition(), At(0.5f, 0.25f));

  // A second finger lands, moves and lifts while the first one moves on.
  Finger(SDL_FINGERDOWN, 9, 0.1f, 0.9f);
  Finger(SDL_FINGERMOTION, 9, 0.2f, 0.8f);
  Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 9, 0.2f, 0.8f);
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown());
  EXPECT_FALSE(Input::GetMouseButtonUp());
  EXPECT_TRUE(Input::GetMouseButton());
  EXPECT_EQ(Input::mousePosition(), At(0.5f, 0.5f));

  Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());

  // Once the first has lifted, the next finger down steers.
  Finger(SDL_FINGERDOWN, 9, 0.25f, 0.75f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::mousePosition(), At(0.25f, 0.75f));
}

TEST_F(WindowTouch, MouseEventsMadeFromATouchAreNotTakenTwiceButTheMouseWorks) {
  Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 10, 10);
  Mouse(SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, 20, 20);
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown());

  Mouse(SDL_MOUSEBUTTONDOWN, 0, 100, 200);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 100, 200);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton()) << "a touch's release does not end the mouse's press";
  Mouse(SDL_MOUSEBUTTONUP, 0, 100, 200);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
}

}  // namespace
