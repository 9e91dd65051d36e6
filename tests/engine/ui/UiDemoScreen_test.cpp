// The demo screen template: loads, lays out, draws and reacts headless; with a display and
// UI_DEMO_SCREENSHOT set to a path, also rendered through the renderer to that PNG.
#include <cstdlib>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Layers.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/VariableJoystick.h"

using namespace engine;
using testing_support::UiTest;

namespace {

class UiDemoScreen : public UiTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed load
  // therefore returns null after reporting the first logged error, and callers must check for it
  // before going on.
  GameObject* Load() {
    Template t = Assets::LoadTemplate("ui/DemoScreen");
    EXPECT_TRUE(t) << (log.Errors().empty() ? "" : log.Errors().front());
    return t ? Instantiate(t) : nullptr;
  }
};

TEST_F(UiDemoScreen, BuildsFromItsTemplateAndDraws) {
  GameObject* canvas = Load();
  ASSERT_NE(canvas, nullptr);
  Time::setTimeScale(0);  // the pulse runs on unscaled time
  Step(10);
  const UiDrawList& list = CurrentUiDrawList();
  EXPECT_GE(list.batches.size(), 4u);
  EXPECT_GT(list.vertices.size(), 100u);
  for (const UiBatch& b : list.batches) EXPECT_GT(b.indexCount, 0u);
  EXPECT_TRUE(log.Errors().empty());

  Transform* button = canvas->transform().Find("PlayButton");
  ASSERT_NE(button, nullptr);
  EXPECT_GT(button->localScale().x, 1.0f);  // pulsing
  EXPECT_EQ(canvas->layer(), Layers::NameToIndex("UI"));

  int clicks = 0;
  button->gameObject().GetComponent<Button>()->AddListener([&] { ++clicks; });
  // A fixed screen point, 200 below the centre, that the template's PlayButton has to cover;
  // moving the button in the template can break this press.
  Down({288, 440});
  Up({288, 440});
  EXPECT_EQ(clicks, 1);

  auto* joystick =
      canvas->transform().Find("Variable Joystick")->gameObject().GetComponent<VariableJoystick>();
  ASSERT_NE(joystick, nullptr);
  // Taken from the laid out background, so the drag does not depend on where the template puts the
  // joystick. A pull of 120 straight up is enough for full deflection.
  Vec2 centre = joystick->background->LocalToScreen({0, 0});
  Down(centre);
  Move(centre + Vec2(0, 120));
  EXPECT_NEAR(joystick->Vertical(), 1, 1e-4);
  Up(centre);
  // The scale is set through a static call, not on an object of this test, so it is put back to 1.
  Time::setTimeScale(1);
}

TEST_F(UiDemoScreen, RendersToAPngWhenAsked) {
  const char* path = std::getenv("UI_DEMO_SCREENSHOT");
  // An empty value counts as unset, so the test is skipped in both cases.
  if (!path || !*path) GTEST_SKIP() << "set UI_DEMO_SCREENSHOT to a PNG path (needs a display)";
  std::string error;
  auto window = Window::Open({.hidden = true}, error);
  ASSERT_TRUE(window) << error;
  // Comes after the window, because OpenGL calls need a current context. The same error string is
  // passed to each step that can fail and is printed by its assertion.
  auto renderer = GlRenderer::Create(std::string(GAME_ASSETS_DIR) + "/shaders", error);
  ASSERT_TRUE(renderer) << error;
  Screen::Set(Screen::kReferenceWidth, Screen::kReferenceHeight, 326);
  ASSERT_NE(Load(), nullptr);
  // The frames lay the screen out and fill the draw list; without them there would be no current
  // list of this screen to render.
  Step(20);
  RenderFrame frame;
  frame.screenWidth = Screen::width();
  frame.screenHeight = Screen::height();
  // The frame carries only the screen size, so the picture shows the UI alone. Pixels must be read
  // after this call.
  renderer->Draw(frame, CurrentUiDrawList());
  auto pixels = renderer->ReadPixels(frame.screenWidth, frame.screenHeight);
  ASSERT_TRUE(ScreenCapture::WritePng(path, frame.screenWidth, frame.screenHeight, pixels, error))
      << error;
}

}  // namespace
