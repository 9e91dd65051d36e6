/*
 * Checks the transition overlay through the engine components that show it: opacity in an
 * OpacityGroup, visibility in a UiRoot and colour in an Image. The fixture builds the overlay
 * below another object, adds the SceneTransitionManager and runs one frame. The tests then call
 * the manager and read the result from the components, stepping frames where a fade has to
 * advance.
 */
#include "core/SceneTransitionOverlay.h"

#include "core/SceneTransitionManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/UiRoot.h"
#include "src/core/CoreFixture.h"

using engine::GameObject;

namespace {

// The overlay as the start-up scene holds it, under "Other", driven by the scene transition.
class SceneTransitionOverlayTest : public core_test::CoreTest {
 protected:
  SceneTransitionOverlayTest() {
    GameObject* other = GameObject::Create("Other");
    overlay = GameObject::Create("SceneTransitionOverlay");
    overlay->transform().SetParent(&other->transform());
    root = overlay->AddComponent<engine::UiRoot>();
    group = overlay->AddComponent<engine::OpacityGroup>();
    GameObject* imageObject = GameObject::Create("Image");
    imageObject->transform().SetParent(&overlay->transform());
    image = imageObject->AddComponent<engine::Image>();
    // The overlay gets its image before the manager exists and before the first frame runs.
    overlay->AddComponent<SceneTransitionOverlay>()->image = image;
    transition = GameObject::Create("Transition")->AddComponent<SceneTransitionManager>();
    Step();
  }

  GameObject* overlay = nullptr;
  engine::UiRoot* root = nullptr;
  engine::OpacityGroup* group = nullptr;
  engine::Image* image = nullptr;
  SceneTransitionManager* transition = nullptr;
};

TEST_F(SceneTransitionOverlayTest, StartsOpaqueOnItsOwnTopLevelRoot) {
  // The constructor placed the overlay under "Other", so a null parent shows that it has since
  // been detached.
  EXPECT_EQ(overlay->transform().parent(), nullptr);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(root->enabled());
  EXPECT_EQ(image->color, engine::Color::Black());
}

TEST_F(SceneTransitionOverlayTest, StartsInTheMainCamerasBackgroundMadeOpaque) {
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->setTag("MainCamera");
  cameraObject->AddComponent<engine::Camera>()->backgroundColor = {0.2f, 0.3f, 0.4f, 0.5f};
  // Red, green and blue come from the camera; its alpha of 0.5 is replaced by 1.
  EXPECT_EQ(SceneTransitionManager::GetOverlayStartColor(),
            (engine::Color{0.2f, 0.3f, 0.4f, 1.0f}));
}

// A fade out on unscaled time reaches the group and switches the root off at the end; a fade in
// switches it back on at once.
TEST_F(SceneTransitionOverlayTest, FadesThroughItsGroupAndSwitchesItsRoot) {
  // With scaled time standing still, a change in opacity can only come from unscaled time.
  engine::Time::setTimeScale(0);
  transition->FadeOverlay(0);
  // Eight frames of 1/64 s make 0.125 s, half of the quarter-second fade, so alpha is at 0.5.
  Step(8, 1.0f / 64.0f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_TRUE(root->enabled());
  // That makes 17 frames, one more than the 16 that fill 0.25 s, so the fade has certainly ended.
  Step(9, 1.0f / 64.0f);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(root->enabled());

  transition->FadeOverlay(1);
  EXPECT_TRUE(root->enabled());
  // The time scale is global, so it is put back to 1 before the test ends.
  engine::Time::setTimeScale(1);
}

TEST_F(SceneTransitionOverlayTest, TakesTheTransitionColourOnItsImage) {
  const engine::Color teal{0, 0.5f, 0.5f, 1};
  transition->SetOverlayColor(teal);
  EXPECT_EQ(image->color, teal);
}

}  // namespace
