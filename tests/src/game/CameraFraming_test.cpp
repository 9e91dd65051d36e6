// The main camera frames shipped level 1 on each phone shape: the leader, the blue house he is
// sent to first and his neighbourhood are in sight below the top bar, and no sea beyond the
// island's far shore shows below the top bar.
#include <algorithm>

#include "common/Phones.h"
#include "core/events/CoreEvents.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/CameraController.h"
#include "game/CameraMovement.h"
#include "game/PlayerMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

using engine::Vec3;
using testing_support::Phone;

constexpr float kTopBar = 0.15f;  // the HUD's two top rows, as a share of the screen's height

class CameraFramingTest : public gameplay_test::GameplayTest,
                          public testing::WithParamInterface<Phone> {
 protected:
  void SetUp() override {
    engine::Screen::Set(GetParam().width, GetParam().height, 420);
    engine::Assets::SetRoot(GAME_ASSETS_DIR);
    LoadLevel(1);
    // As the game scene places its main camera.
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    object->transform().setPosition({0, 27, -11});
    object->transform().setEulerAngles({56, 0, 0});
    camera = object->AddComponent<engine::Camera>();
    follow = object->AddComponent<CameraMovement>();
    object->AddComponent<CameraController>();
    follow->target = leader;
    leader->GetComponent<PlayerMovement>()->cameraMovement = follow;
    Steps(1);
    follow->AtStart();
    EventManager::instance->Call<Events::Core::Init>();
  }
  ~CameraFramingTest() override {
    engine::Screen::Set(engine::Screen::kReferenceWidth, engine::Screen::kReferenceHeight, 326);
  }

  // Where a world point shows, as shares of the screen from its left and from its top.
  engine::Vec2 Seen(const Vec3& world) const {
    Vec3 screen = camera->WorldToScreenPoint(world);
    return {screen.x / static_cast<float>(camera->pixelWidth()),
            1 - screen.y / static_cast<float>(camera->pixelHeight())};
  }
  // The ground under a point of the screen's middle column.
  Vec3 GroundAt(float fromTop) const {
    float y = (1 - fromTop) * static_cast<float>(camera->pixelHeight());
    float x = static_cast<float>(camera->pixelWidth()) / 2;
    Vec3 near = camera->ScreenToWorldPoint({x, y, 1});
    Vec3 far = camera->ScreenToWorldPoint({x, y, 2});
    return near + (far - near) * (near.y / (near.y - far.y));
  }
  void WalkTo(float z) {
    Teleport(*leader, {leader->transform().position().x, 0, z});
    Seconds(1);  // the follow settles
  }
  void ExpectInSight(const Vec3& world, const char* what) const {
    engine::Vec2 at = Seen(world);
    EXPECT_TRUE(at.x > 0 && at.x < 1 && at.y > kTopBar && at.y < 1)
        << what << " shows at " << at.x << ", " << at.y << " of the screen";
  }

  engine::Camera* camera = nullptr;
  CameraMovement* follow = nullptr;
};

TEST_P(CameraFramingTest, TheLeaderAndTheBlueHouseAreInSightAndTheFarSeaStaysUnderTheTopBar) {
  const Vec3 blueHouse = Child("House").transform().position();
  const Vec3 enemyHouse = Child("Enemy House").transform().position();
  const float farShore = 26;
  // At the start, then walked toward the enemy house as a newcomer does before turning back.
  for (float z : {0.0f, 10.0f}) {
    SCOPED_TRACE(testing::Message() << "the leader at z " << z);
    if (z > 0) WalkTo(z);
    const Vec3 at = leader->transform().position();
    float fromTop = Seen(at).y;
    EXPECT_GE(fromTop, follow->leaderHighest - 0.01f);
    EXPECT_LE(fromTop, follow->leaderLowest + 0.01f);
    ExpectInSight(blueHouse, "the blue house");
    ExpectInSight(enemyHouse, "the enemy house");
    // Level 1 has a gem at each side, 8 to the left and right of where he starts.
    ExpectInSight(at + Vec3(-8.5f, 0, 0), "the ground left of him");
    ExpectInSight(at + Vec3(8.5f, 0, 0), "the ground right of him");
    EXPECT_LE(GroundAt(follow->underTopBar).z, farShore + 1.01f)
        << "the sea beyond the island stays under the top bar";
  }
}

// The view's top edge stays where the scene put it on every shape; a narrower screen widens only
// the vertical view, and a window that changes shape is framed again.
TEST_P(CameraFramingTest, TheTopEdgeStaysAndAChangeOfShapeIsFramedAgain) {
  auto topEdge = [&] { return camera->transform().eulerAngles().x - camera->fieldOfView / 2; };
  EXPECT_NEAR(topEdge(), 56 - 30, 1e-3);
  float fieldOfView = camera->fieldOfView;
  EXPECT_GE(fieldOfView, 60 - 1e-3);
  engine::Screen::Set(1080, 1920, 420);
  Steps(1);
  EXPECT_NEAR(camera->fieldOfView, 60, 1e-3);
  EXPECT_NEAR(topEdge(), 56 - 30, 1e-3);
  engine::Screen::Set(GetParam().width, GetParam().height, 420);
  Steps(1);
  EXPECT_NEAR(camera->fieldOfView, fieldOfView, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Phones, CameraFramingTest, testing::ValuesIn(testing_support::kPhones),
                         testing_support::PhoneName);

}  // namespace
