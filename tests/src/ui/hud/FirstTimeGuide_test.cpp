// A newcomer's guidance on the first level, and the cleared banner on every level.
#include "ui/hud/FirstTimeGuide.h"

#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "game/EnemyHouseScript.h"
#include "game/FollowedMatrix.h"
#include "src/game/GameplayFixture.h"

namespace {

// Each test calls Begin first, and guide is null until it has run. It takes the place of a SetUp
// because the tests differ in the common level number, which has to be answerable before the level
// loads.
class FirstTimeGuideTest : public gameplay_test::GameplayTest {
 protected:
  void Begin(int commonLevel) {
    // The number answered here is what sets the tests apart: LoadLevel(1) below is the same for
    // both, so 1 makes a newcomer and 4 a later level. It is captured by value since the listener
    // outlives this call.
    MessageManager::instance->Listen("CommonLevel", [commonLevel] { return commonLevel; });
    MessageManager::instance->Listen("IsBonusLevel", [] { return false; });
    MessageManager::instance->Listen("IsChallengeLevel", [] { return false; });
    LoadLevel(1);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::UiRect>();
    canvas->AddComponent<engine::UiRoot>();
    // The guide ships with the game; the levels here are the fixture's.
    std::string fixtures = engine::Assets::root();
    engine::Assets::SetRoot(GAME_ASSETS_DIR);
    engine::Template shipped = engine::Assets::LoadTemplate("ui/hud/FirstTimeGuide");
    // Put back before the assert, which returns from Begin on failure and would otherwise leave
    // the root on the game's assets.
    engine::Assets::SetRoot(fixtures);
    ASSERT_TRUE(shipped);
    engine::GameObject* made = engine::Instantiate(shipped, &canvas->transform());
    guide = made->GetComponent<FirstTimeGuide>();
    ASSERT_NE(guide, nullptr);
    Steps(1);
    EventManager::instance->Call<Events::Core::Init>();
    game->state = GameManager::State::PLAYING;
    EventManager::instance->Call<Events::Progression::Start>();
    Steps(1);
  }
  // A part under an inactive parent counts as hidden, and so does a name that is not found.
  bool Shown(const std::string& part) const {
    engine::Transform* found = guide->transform().Find(part);
    return found && found->gameObject().activeInHierarchy();
  }

  FirstTimeGuide* guide = nullptr;
};

TEST_F(FirstTimeGuideTest, TheHandGoesAtTheFirstMoveAndThePointerAtTheFirstSoldiers) {
  Begin(1);
  EXPECT_TRUE(Shown("Hand"));
  EXPECT_FALSE(Shown("Pointer"));
  Steps(30);
  EXPECT_TRUE(Shown("Hand")) << "standing still, the hand keeps showing";

  Teleport(*leader, leader->transform().position() + engine::Vec3(0, 0, 2));
  Steps(2);
  EXPECT_FALSE(Shown("Hand"));
  EXPECT_TRUE(Shown("Pointer"));
  EXPECT_EQ(guide->step(), FirstTimeGuide::Step::Collect);

  auto* army = leader->GetComponent<FollowedMatrix>();
  // One entry is enough to end the Collect step; the list is emptied at the end so that the leader
  // does not stay listed as his own soldier.
  army->allSoldiers.push_back(ObjectRef(leader));  // any soldier will do
  Steps(1);
  EXPECT_FALSE(Shown("Pointer"));
  EXPECT_EQ(guide->step(), FirstTimeGuide::Step::Done);
  army->allSoldiers.clear();
}

TEST_F(FirstTimeGuideTest, LaterLevelsHaveNoHandButSayWhenTheyAreCleared) {
  Begin(4);
  EXPECT_FALSE(Shown("Hand"));
  Seconds(0.5f);
  EXPECT_FALSE(Shown("Cleared")) << "enemy houses still stand";
  for (EnemyHouseScript* house : level->GetComponentsInChildren<EnemyHouseScript>()) {
    engine::Destroy(*house->gameObject());
  }
  Seconds(0.5f);
  EXPECT_TRUE(Shown("Cleared"));
  EventManager::instance->Call<Events::Core::Init>();
  // No step runs between the event and this check, so the banner has to go during the call itself.
  EXPECT_FALSE(Shown("Cleared")) << "a new level starts without it";
}

}  // namespace
