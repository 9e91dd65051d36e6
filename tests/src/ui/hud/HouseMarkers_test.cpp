// Markers at the screen's sides for the enemy houses the camera leaves out.
#include "ui/hud/HouseMarkers.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"
#include "game/CameraMovement.h"
#include "game/PlayerMovement.h"
#include "src/game/GameplayFixture.h"

namespace {

class HouseMarkersTest : public gameplay_test::GameplayTest {
 protected:
  void SetUp() override {
    engine::Screen::Set(1080, 1920, 420);
    engine::Assets::SetRoot(GAME_ASSETS_DIR);
    LoadLevel(10);  // a house stands on the lake's left shore, half off screen at the start
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition({0, 27, -11});
    cameraObject->transform().setEulerAngles({56, 0, 0});
    cameraObject->AddComponent<engine::Camera>();
    auto* follow = cameraObject->AddComponent<CameraMovement>();
    follow->target = leader;
    leader->GetComponent<PlayerMovement>()->cameraMovement = follow;
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::UiRect>();
    auto* root = canvas->AddComponent<engine::UiRoot>();
    root->referenceResolution = {576, 1280};
    root->matchWidthOrHeight = 0.5f;
    engine::GameObject* made = engine::Instantiate(
        engine::Assets::LoadTemplate("ui/hud/HouseMarkers"), &canvas->transform());
    markers = made->GetComponent<HouseMarkers>();
    ASSERT_NE(markers, nullptr);
    Steps(1);
    follow->AtStart();
    game->state = GameManager::State::READY_TO_PLAY;
    Steps(2);
  }
  ~HouseMarkersTest() override {
    engine::Screen::Set(engine::Screen::kReferenceWidth, engine::Screen::kReferenceHeight, 326);
  }
  // The shown markers, laid out as the screen shows them.
  std::vector<engine::GameObject*> Shown() {
    ui.Layout();
    std::vector<engine::GameObject*> shown;
    for (engine::Transform* child : markers->transform().children()) {
      if (child->gameObject().activeSelf()) shown.push_back(&child->gameObject());
    }
    return shown;
  }

  engine::UiSystem ui;
  HouseMarkers* markers = nullptr;
};

TEST_F(HouseMarkersTest, AHouseWhollyOffASideIsMarkedThereWithItsDefenders) {
  struct Case {
    engine::Vec3 leaderAt;
    const char* defenders;  // on the one marker; none when null
    bool onTheLeft;
  };
  // At the start the house on the lake's left shore shows half at the screen's edge; a step to the
  // right it is out of sight; over on the left by the lake, the top row's right house is.
  for (const Case& c : {Case{{0, 0, 0}, nullptr, false}, Case{{4, 0, 0}, "3", true},
                        Case{{-8, 0, 8}, "4", false}}) {
    SCOPED_TRACE(testing::Message() << "the leader at " << c.leaderAt.x << ", " << c.leaderAt.z);
    Teleport(*leader, c.leaderAt);
    Seconds(1);  // the camera follows him over
    std::vector<engine::GameObject*> shown = Shown();
    ASSERT_EQ(shown.size(), c.defenders ? 1u : 0u);
    if (!c.defenders) continue;
    engine::Rect box = shown[0]->GetComponent<engine::UiRect>()->ScreenBounds();
    EXPECT_TRUE(box.x > 0 && box.x + box.width < 1080) << "whole on the screen";
    EXPECT_EQ(box.x < 1080 / 4.0f, c.onTheLeft);
    EXPECT_EQ(box.x + box.width > 1080 * 0.75f, !c.onTheLeft);
    EXPECT_EQ(shown[0]->transform().Find("Text")->gameObject().GetComponent<engine::Text>()->text,
              c.defenders);
  }
}

TEST_F(HouseMarkersTest, NoMarkersOverTheMenusAfterALevel) {
  Teleport(*leader, {4, 0, 0});
  Seconds(1);
  ASSERT_FALSE(Shown().empty());
  for (GameManager::State state : {GameManager::State::WON, GameManager::State::FAILED}) {
    game->state = state;
    Steps(1);
    EXPECT_TRUE(Shown().empty());
  }
}

}  // namespace
