// The autoplay bot on real levels built in-process: a runtime with physics and the UI, input fed
// frame by frame, the game's full-screen joystick, and the level wired to it as the level loader
// does.
#include "devtools/AutoplayBot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/VariableJoystick.h"
#include "game/BuyNewBuilding.h"
#include "game/EnemyHouseScript.h"
#include "game/PlayerMovement.h"
#include "game/StackStones.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Holds one playable level for a test. The constructor prepares physics, events and the joystick;
// a test then calls LoadLevel, which sets the leader, and Play, which creates the bot and hands it
// the level. The listeners count what the level reports while RunUntil advances the frames.
class AutoplayLevel : public testing_support::UiTest {
 protected:
  AutoplayLevel() {
    engine::Physics::Install(*runtime);
    // The listeners below go through EventManager::instance, so this component has to exist before
    // them.
    GameObject::Create("Managers")->AddComponent<EventManager>();
    joystick = MakeJoystick();
    EventManager::instance->AddListener<Events::Progression::Fail>(this, [this] { ++fails; });
    EventManager::instance->AddListener<Events::Progression::Restart>(this, [this] { ++restarts; });
    // Adds up the amounts carried by the events, so one event worth 2 counts the same as two
    // events worth 1.
    EventManager::instance->AddListener<Events::Progression::AddGems>(
        this, [this](const Events::Progression::AddGems& e) { gems += e.count; });
  }
  // The game's layout: a full-screen touch area with a 200-unit floating ring.
  engine::VariableJoystick* MakeJoystick() {
    GameObject* area = Element(Root(), "Variable Joystick");
    RectOf(area).SetStretch();
    area->GetComponent<engine::Image>()->color = engine::Color::Clear();
    GameObject* ring = Element(area, "Background", {200, 200});
    // With both anchors on the same corner, the ring keeps its own size when the stretched area
    // changes, and its position is measured from that corner.
    RectOf(ring).anchorMin = RectOf(ring).anchorMax = {0, 0};
    // The ring and the knob let touches through, so a press on either still reaches the
    // full-screen area that owns the joystick.
    ring->GetComponent<engine::Image>()->raycastTarget = false;
    GameObject* knob = Element(ring, "Handle", {80, 80});
    knob->GetComponent<engine::Image>()->raycastTarget = false;
    auto* control = area->AddComponent<engine::VariableJoystick>();
    control->background = &RectOf(ring);
    control->handle = &RectOf(knob);
    return control;
  }

  GameObject* LoadLevel(int number) {
    engine::Template level = engine::Assets::LoadTemplate("Levels/Level" + std::to_string(number));
    EXPECT_TRUE(level);
    GameObject* root = engine::Instantiate(level);
    leader = &root->transform().Find("Player")->gameObject();
    // The joystick lives outside the level, so the reference is filled in on the instance after it
    // has been created.
    leader->GetComponent<PlayerMovement>()->variableJoystick = joystick;
    leader->GetComponent<StackStones>()->AtStart();
    return root;
  }

  AutoplayBot* Play(GameObject* level) {
    bot = GameObject::Create("Autoplay")->AddComponent<AutoplayBot>();
    // One frame passes before the level is handed over, giving the bot its start-up first.
    Step(1);
    bot->BeginLevel(*level);
    return bot;
  }

  // Steps whole seconds of game time, stopping early once the condition holds.
  template <class F>
  bool RunUntil(float seconds, F done) {
    // Counts 60 frames to the second, so 120 s allows at most 7200 frames. The condition is tested
    // before each frame and once more after the last, so reaching it on the final frame still
    // counts.
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  bool Reported(const std::string& start) const {
    const auto& lines = bot->report();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }

  engine::VariableJoystick* joystick = nullptr;
  GameObject* leader = nullptr;
  AutoplayBot* bot = nullptr;
  int fails = 0;
  int restarts = 0;
  int gems = 0;
};

TEST_F(AutoplayLevel, PlaysTheFirstLevelThroughTheJoystick) {
  GameObject* level = LoadLevel(1);
  Play(level);
  // The leader's first stones buy the pad's house first, so that it makes soldiers for longer.
  EXPECT_EQ(bot->phase(), AutoplayBot::Phase::Buy);

  ASSERT_TRUE(RunUntil(120, [&] { return bot->phase() == AutoplayBot::Phase::Cleared || fails; }))
      << "phase " << static_cast<int>(bot->phase());
  EXPECT_EQ(fails, 0);
  std::vector<std::string> phases;
  for (const auto& line : bot->report()) phases.push_back(line.substr(0, line.find(' ')));
  // The level's two gems and its key lie off the way to the enemy house.
  EXPECT_EQ(phases, (std::vector<std::string>{"bought", "collected", "stormed", "picked", "picked",
                                              "picked", "level"}));
  EXPECT_EQ(gems, 2);
  EXPECT_TRUE(level->GetComponentInChildren<BuyNewBuilding>(true)->bought());
  EXPECT_EQ(level->GetComponentInChildren<EnemyHouseScript>(true), nullptr);
  // It stormed with the whole army: five soldiers from each of the two houses.
  EXPECT_TRUE(Reported("collected 10 soldiers (army 10)")) << bot->report()[1];
}

// A steered leader runs instead of swinging his sword: while a defender stands within reach the
// bot keeps its finger off the stick (a frame or two late at most, as a press lands next frame).
TEST_F(AutoplayLevel, LetsGoOfTheStickWhileADefenderIsWithinReach) {
  GameObject* level = LoadLevel(1);
  Play(level);
  auto* movement = leader->GetComponent<PlayerMovement>();
  int heldInReach = 0;
  int longestHeld = 0;
  int inReach = 0;
  ASSERT_TRUE(RunUntil(120, [&] {
    bool near = false;
    for (engine::GameObject* defender : engine::GameObject::FindGameObjectsWithTag("Enemy")) {
      Vec3 d = defender->transform().position() - leader->transform().position();
      near = near || (defender->activeInHierarchy() && std::hypot(d.x, d.z) < 1.2f);
    }
    inReach += near;
    heldInReach = near && movement->mouseIsDown ? heldInReach + 1 : 0;
    longestHeld = std::max(longestHeld, heldInReach);
    return bot->phase() == AutoplayBot::Phase::Pickup || fails;
  }));
  EXPECT_GT(inReach, 0) << "no defender ever came near the leader";
  EXPECT_LE(longestHeld, 2);
}

// Defenders come out at a house's door. On level 9 the first houses face away from the start, so
// the leader must go round them to fight; on level 13 the only way on runs over a pad bought
// first. Either way the first house is taken, and the leader never falls into the sea.
TEST_F(AutoplayLevel, TakesTheFirstHouseByItsDoorWithoutFallingIntoTheSea) {
  for (int number : {9, 13}) {
    SCOPED_TRACE("level " + std::to_string(number));
    GameObject* level = LoadLevel(number);
    Play(level);
    float lowest = 0;
    ASSERT_TRUE(RunUntil(60, [&] {
      lowest = std::min(lowest, leader->transform().position().y);
      return Reported("stormed") || Reported("gave up") || fails;
    }));
    EXPECT_TRUE(Reported("stormed")) << bot->report().back();
    EXPECT_GT(lowest, -0.5f) << "the leader fell into the sea";
    engine::Destroy(level);
    engine::Destroy(bot->gameObject());
    Step(1);
  }
}

}  // namespace
