// The main camera in a level: it follows the leader at the offset it had when the level began,
// keeps its viewing direction, and goes back to its first place at every Init.
#include "game/CameraMovement.h"

#include "core/events/CoreEvents.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Silhouette.h"
#include "game/CameraController.h"
#include "game/PlayerMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayTest;

// Places a camera by hand at a known offset from the leader, tilted 50 degrees down, so that the
// tests can compare its later position with numbers they know.
class CameraTest : public GameplayTest {
 protected:
  void SetUp() override {
    LoadLevel(2);
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    object->transform().setPosition(leader->transform().position() + kOffset);
    object->transform().setEulerAngles({50, 0, 0});
    camera = object->AddComponent<CameraMovement>();
    controller = object->AddComponent<CameraController>();
    // Target and position have to be set before AtStart, which takes the starting offset and place
    // from them.
    camera->target = leader;
    leader->GetComponent<PlayerMovement>()->cameraMovement = camera;
    Steps(1);
    camera->AtStart();
  }
  Vec3 CameraPosition() const { return camera->transform().position(); }

  static constexpr Vec3 kOffset{0, 12, -9};
  CameraMovement* camera = nullptr;
  CameraController* controller = nullptr;
};

TEST_F(CameraTest, FollowsTheLeaderSmoothlyAtTheStartingOffset) {
  // The distance is the length of the offset: the root of 12 x 12 + 9 x 9 = 225 is 15.
  EXPECT_NEAR(camera->cameraDistance, 15, 1e-4);
  Vec3 start = CameraPosition();
  Teleport(*leader, leader->transform().position() + Vec3(4, 0, 0));
  Steps(1);
  float firstStep = CameraPosition().x - start.x;
  EXPECT_GT(firstStep, 0) << "it sets off toward the leader";
  // The leader moved 4 units, so the first step must cover less than half of the way; a camera
  // that snaps to its target would fail here.
  EXPECT_LT(firstStep, 2) << "but does not jump there";
  // A second is enough for the smoothing to settle within 0.01 of the offset.
  Seconds(1);
  Vec3 offset = CameraPosition() - leader->transform().position();
  EXPECT_NEAR(offset.x, kOffset.x, 1e-2);
  EXPECT_NEAR(offset.y, kOffset.y, 1e-2);
  EXPECT_NEAR(offset.z, kOffset.z, 1e-2);
  EXPECT_NEAR(camera->transform().eulerAngles().x, 50, 1e-3) << "the view never turns";
}

TEST_F(CameraTest, InitPutsTheCameraBackWhereItStarted) {
  Vec3 first = CameraPosition();
  // Position and angles are both disturbed, since Init has to restore the two of them.
  camera->transform().setPosition(first + Vec3(3, -1, 7));
  camera->transform().setEulerAngles({10, 90, 0});
  EventManager::instance->Call<Events::Core::Init>();
  // Read without a step in between, so the reset itself is checked and not the smooth following,
  // which would also bring the camera back in time.
  Vec3 now = CameraPosition();
  EXPECT_NEAR(now.x, first.x, 1e-4);
  EXPECT_NEAR(now.y, first.y, 1e-4);
  EXPECT_NEAR(now.z, first.z, 1e-4);
  Vec3 angles = camera->transform().eulerAngles();
  EXPECT_NEAR(angles.x, 50, 1e-3);
  EXPECT_NEAR(angles.y, 0, 1e-3);
}

}  // namespace

// A leader falling into the sea is watched from above, not followed under the water; and the
// camera keeps him in sight through houses.
TEST_F(CameraTest, StaysAboveTheGroundWhenTheLeaderFallsAndKeepsHimInSight) {
  EXPECT_NE(leader->GetComponent<engine::Silhouette>(), nullptr);
  float height = CameraPosition().y;
  Vec3 below = leader->transform().position() + Vec3(1, -8, 0);
  Teleport(*leader, below);
  leader->GetComponent<engine::Rigidbody>()->setIsKinematic(true);  // hold him there
  Seconds(1);
  EXPECT_NEAR(CameraPosition().y, height, 1e-2);
  EXPECT_NEAR(CameraPosition().x - below.x, kOffset.x, 1e-2) << "it still follows sideways";
}
