// The main camera frames shipped level 1 on each phone shape: the leader, the blue house he is
// sent to first and his neighbourhood are in sight below the top bar, and no sea beyond the
// island's far shore shows below the top bar.
#include <algorithm>
#include <tuple>

#include "common/Phones.h"
#include "core/events/CoreEvents.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRoot.h"
#include "game/BuyNewBuilding.h"
#include "game/CameraController.h"
#include "game/CameraMovement.h"
#include "game/EnemyHouseScript.h"
#include "game/PlayerMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

using engine::Vec3;
using testing_support::Phone;

// Screen pixels per unit of the game scene's canvas.
float UiScaleOn(const Phone& phone) {
  engine::UiRoot root;
  root.referenceResolution = {576, 1280};
  root.matchWidthOrHeight = 0.5f;
  return root.ScaleFactorFor({static_cast<float>(phone.width), static_cast<float>(phone.height)});
}

// The canvas lays its top bar down to 196 units below the top; the HUD tells the camera where
// that is on each screen.
float TopBarOn(const Phone& phone) {
  return 196 * UiScaleOn(phone) / static_cast<float>(phone.height) + 0.01f;
}

// The start menu's "TAP TO PLAY", 420 by 92 units, centred 292 units above the bottom: its box in
// shares of the screen from the left and from the top.
struct Box {
  float left, right, top, bottom;
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};
Box TapToPlayOn(const Phone& phone) {
  float scale = UiScaleOn(phone), w = static_cast<float>(phone.width);
  float h = static_cast<float>(phone.height);
  return {0.5f - 210 * scale / w, 0.5f + 210 * scale / w, 1 - 384 * scale / h, 1 - 292 * scale / h};
}

class FramingTest : public gameplay_test::GameplayTest {
 protected:
  void Open(const Phone& phone, int levelNumber) {
    engine::Screen::Set(phone.width, phone.height, 420);
    engine::Assets::SetRoot(GAME_ASSETS_DIR);
    LoadLevel(levelNumber);
    // As the game scene places its main camera.
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    object->transform().setPosition({0, 27, -11});
    object->transform().setEulerAngles({56, 0, 0});
    camera = object->AddComponent<engine::Camera>();
    follow = object->AddComponent<CameraMovement>();
    object->AddComponent<CameraController>();
    follow->target = leader;
    follow->underTopBar = TopBarOn(phone);
    leader->GetComponent<PlayerMovement>()->cameraMovement = follow;
    Steps(1);
    follow->AtStart();
    EventManager::instance->Call<Events::Core::Init>();
  }
  ~FramingTest() override {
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
    EXPECT_TRUE(at.x > 0 && at.x < 1 && at.y > follow->underTopBar && at.y < 1)
        << what << " shows at " << at.x << ", " << at.y << " of the screen";
  }

  engine::Camera* camera = nullptr;
  CameraMovement* follow = nullptr;
};

class CameraFramingTest : public FramingTest, public testing::WithParamInterface<Phone> {
 protected:
  void SetUp() override { Open(GetParam(), 1); }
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

// At a level's start, no house counter straddles the top bar's lower edge (one cut by the bar
// reads wrongly, "0 4" through the gem pill), and no pad sits under "TAP TO PLAY".
class LevelStartFramingTest : public FramingTest,
                              public testing::WithParamInterface<std::tuple<Phone, int>> {
 protected:
  void SetUp() override { Open(std::get<0>(GetParam()), std::get<1>(GetParam())); }
};

TEST_P(LevelStartFramingTest, NoCounterStartsHalfBehindTheTopBar) {
  for (EnemyHouseScript* house : level->GetComponentsInChildren<EnemyHouseScript>()) {
    const Vec3 middle = house->enemyNumText->transform().position();
    float top = Seen(middle + Vec3(0, 0.7f, 0)).y, bottom = Seen(middle - Vec3(0, 0.7f, 0)).y;
    bool cut = top < follow->underTopBar - 1e-3f && bottom > follow->underTopBar + 1e-3f;
    EXPECT_FALSE(cut) << "the counter of the house at " << middle.x << ", " << middle.z
                      << " shows from " << top << " to " << bottom
                      << " of the screen under a bar down to " << follow->underTopBar;
  }
}

TEST_P(LevelStartFramingTest, NoPadStartsUnderTapToPlay) {
  const Box button = TapToPlayOn(std::get<0>(GetParam()));
  for (BuyNewBuilding* pad : level->GetComponentsInChildren<BuyNewBuilding>()) {
    const Vec3 at = pad->transform().position();
    // The plate's near corners and the price's top, as the screen shows them.
    engine::Vec2 nearLeft = Seen(at + Vec3(-1.6f, 0, -1.6f));
    engine::Vec2 nearRight = Seen(at + Vec3(1.6f, 0, -1.6f));
    engine::Vec2 price = Seen(pad->priceTex->transform().position() + Vec3(0, 0.7f, 0));
    Box seen{nearLeft.x, nearRight.x, price.y, nearLeft.y};
    EXPECT_FALSE(seen.Overlaps(button))
        << "the pad at " << at.x << ", " << at.z << " shows from " << seen.left << " to "
        << seen.right << " across, " << seen.top << " to " << seen.bottom << " down, under the "
        << "button from " << button.left << " to " << button.right << ", " << button.top << " to "
        << button.bottom;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStartFramingTest,
                         testing::Combine(testing::ValuesIn(testing_support::kPhones),
                                          testing::Range(1, 21)),
                         [](const testing::TestParamInfo<std::tuple<Phone, int>>& info) {
                           const Phone& phone = std::get<0>(info.param);
                           return std::to_string(phone.width) + "x" + std::to_string(phone.height) +
                                  "_level" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
