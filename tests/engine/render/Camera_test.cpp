/*
 * Checks the mapping between world points and screen pixels for both projections, and the lookup
 * of the main camera. The screen is set to 400 by 400 so that results can be worked out by hand:
 * the centre is (200, 200), y grows upwards, and z is the distance along the view direction.
 */
#include "engine/render/Camera.h"

#include "common/RuntimeFixture.h"
#include "engine/platform/Screen.h"

using namespace engine;

namespace {

class RenderCamera : public testing_support::RuntimeTest {
 protected:
  void SetUp() override { Screen::Set(400, 400, 96); }
  // The screen size is static, so the reference size is put back for the tests that follow.
  void TearDown() override { Screen::Set(Screen::kReferenceWidth, Screen::kReferenceHeight, 326); }
  Camera* MakeCamera(Vec3 position, Vec3 euler) {
    GameObject* o = GameObject::Create("Camera");
    o->transform().setPosition(position);
    o->transform().setEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
};

TEST_F(RenderCamera, PerspectiveProjectsAKnownPoint) {
  Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  camera->fieldOfView = 90;  // tan(45°) = 1: at distance 2 the view spans ±2
  // The point is at half of the view's extent on both axes: 200 + 0.5 * 200 = 300 and 200 - 0.5 *
  // 200 = 100. The z stays the plain distance 2.
  Vec3 p = camera->WorldToScreenPoint({1, -1, 2});
  EXPECT_NEAR(p.x, 300, 1e-3f);  // halfway to the right edge
  EXPECT_NEAR(p.y, 100, 1e-3f);  // halfway to the bottom edge
  EXPECT_NEAR(p.z, 2, 1e-5f);
  // +X is to the right also for a camera turned to look along -Z.
  Camera* back = MakeCamera({0, 0, 0}, {0, 180, 0});
  back->fieldOfView = 90;
  EXPECT_NEAR(back->WorldToScreenPoint({-1, 0, -2}).x, 300, 1e-3f);
}

TEST_F(RenderCamera, OrthographicIgnoresDistanceAndFollowsTheCamera) {
  Camera* camera = MakeCamera({10, 5, -3}, {0, 0, 0});
  camera->orthographic = true;
  camera->orthographicSize = 4;
  for (float z : {1.0f, 50.0f}) {
    // The orthographic size is half the view height. The point is 2 right of and 2 below the
    // camera, so x is 200 + 2 / 4 * 200 = 300 and y is 100 at either distance.
    Vec3 p = camera->WorldToScreenPoint({12, 3, z});
    EXPECT_NEAR(p.x, 300, 1e-3f);
    EXPECT_NEAR(p.y, 100, 1e-3f);
    EXPECT_NEAR(p.z, z + 3, 1e-4f);
  }
}

TEST_F(RenderCamera, ScreenToWorldInvertsWorldToScreen) {
  Camera* camera = MakeCamera({1, 6, -6}, {35, 20, 0});
  for (bool ortho : {false, true}) {
    camera->orthographic = ortho;
    Vec3 world(0.5f, 0.2f, 3);
    // The round trip works because the screen point carries its depth in z, which picks the one
    // point along the view ray.
    Vec3 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world));
    EXPECT_NEAR(glm::distance(back, world), 0, 1e-3f) << ortho;
  }
}

TEST_F(RenderCamera, MainIsTheCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  // The untagged camera comes first, so simply taking the first camera would fail here.
  MakeCamera({}, {});
  Camera* tagged = MakeCamera({}, {});
  tagged->gameObject()->setTag("MainCamera");
  EXPECT_EQ(Camera::main(), tagged);
  // The untagged camera is still enabled but must not step in.
  tagged->setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
