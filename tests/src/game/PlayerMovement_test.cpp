// The leader's steering in a level, through the on-screen joystick: every step pushes him by the
// raw deflection; only a deflection above the sensitivity turns him and plays the run.
#include "game/PlayerMovement.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/VariableJoystick.h"
#include "game/EnemyHouseScript.h"
#include "src/game/GameplayFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using gameplay_test::GameplayTest;

// With no parent the element stays a root. The returned object has both a UiRect and an Image, so
// callers can set anchors or hand its rectangle to the joystick without checking for null.
engine::GameObject* Element(engine::GameObject* parent, const char* name, Vec2 size) {
  engine::GameObject* go = engine::GameObject::Create(name);
  if (parent) go->transform().SetParent(&parent->transform(), false);
  go->AddComponent<engine::UiRect>()->sizeDelta = size;
  go->AddComponent<engine::Image>();
  return go;
}

class PlayerMovementTest : public GameplayTest {
 protected:
  // The screen takes the reference size so that a canvas unit and a screen pixel agree, which Hold
  // relies on when it turns a share of the ring's radius into pixels.
  void SetUp() override {
    engine::Screen::Set(engine::Screen::kReferenceWidth, engine::Screen::kReferenceHeight, 326);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::UiRect>();
    canvas->AddComponent<engine::UiRoot>();
    engine::GameObject* area = Element(canvas, "Variable Joystick", {0, 0});
    area->GetComponent<engine::UiRect>()->SetStretch();
    engine::GameObject* ring = Element(area, "Background", {200, 200});
    // Both anchors sit on one point, so the ring keeps its own size of 200 by 200 instead of
    // stretching with the area.
    ring->GetComponent<engine::UiRect>()->anchorMin = {0, 0};
    ring->GetComponent<engine::UiRect>()->anchorMax = {0, 0};
    engine::GameObject* knob = Element(ring, "Handle", {80, 80});
    joystick = area->AddComponent<engine::VariableJoystick>();
    joystick->background = ring->GetComponent<engine::UiRect>();
    joystick->handle = knob->GetComponent<engine::UiRect>();
    LoadLevel(2);
    // The leader belongs to the loaded level, so his component can be looked up only after
    // LoadLevel.
    movement = leader->GetComponent<PlayerMovement>();
    movement->variableJoystick = joystick;
    Steps(1);
  }
  // A finger held down and slid by the given share of the ring's radius.
  void Hold(Vec2 deflection) {
    engine::PointerEvent down;
    // Press and current position start equal, so the deflection comes from the drag alone.
    down.position = down.pressPosition = kPress;
    joystick->OnPointerDown(down);
    engine::PointerEvent drag = down;
    // 100 is half the ring's width of 200: a deflection of 0.6 to the right moves the finger from
    // x 540 to x 600.
    drag.position = kPress + deflection * 100.0f;
    joystick->OnDrag(drag);
    // The events go straight to the joystick and bypass the input system, so the flag for a held
    // finger is set by hand.
    movement->mouseIsDown = true;
  }
  // The angle about the vertical axis in radians: x comes first in atan2, so facing +z gives 0 and
  // facing +x gives half of pi.
  float Heading() const {
    Vec3 forward = leader->transform().rotation() * Vec3(0, 0, 1);
    return std::atan2(forward.x, forward.z);
  }
  engine::Animator& Anim() const { return *leader->GetComponent<engine::Animator>(); }

  static constexpr Vec2 kPress{540, 600};
  engine::VariableJoystick* joystick = nullptr;
  PlayerMovement* movement = nullptr;
};

TEST_F(PlayerMovementTest, ASmallDeflectionPushesWithoutTurningOrRunning) {
  Hold({0.08f, 0});
  ASSERT_NEAR(joystick->Horizontal(), 0.08f, 1e-3) << "the joystick reads the slide";
  float heading = Heading();
  Vec3 start = leader->transform().position();
  Seconds(0.5f);
  EXPECT_GT(leader->transform().position().x - start.x, 0.05f) << "pushed by the raw deflection";
  EXPECT_NEAR(Heading(), heading, 1e-4);
  EXPECT_NE(Anim().currentState(), "Slow Run");
  EXPECT_FLOAT_EQ(Anim().speed, 1);
}

TEST_F(PlayerMovementTest, AFullDeflectionTurnsTowardTheMoveAndRunsAtItsSpeed) {
  Hold({0.6f, 0});  // to the world's right
  Seconds(1);
  // acos(0) is half of pi, the heading for +x.
  EXPECT_NEAR(Heading(), std::acos(0.0f), 0.05) << "facing +x after easing round";
  EXPECT_EQ(Anim().currentState(), "Slow Run");
  EXPECT_NEAR(Anim().speed, 0.6f, 1e-3);
  // Let go with the deflection still reported: the push goes on, the run stops.
  movement->mouseIsDown = false;
  // The joystick gets no pointer-up event, so it still reports 0.6 and the leader should keep
  // moving right.
  Vec3 before = leader->transform().position();
  Steps(5);
  EXPECT_GT(leader->transform().position().x, before.x);
  EXPECT_NE(Anim().currentState(), "Slow Run");
}

// A lone leader hacking an emptied house keeps hacking while the finger holds him against it;
// steering away runs.
TEST_F(PlayerMovementTest, PushingIntoTheBuildingHeIsHackingHacksIt) {
  auto& house = Get<EnemyHouseScript>("Enemy House");
  house.gameObject()->setTag(Tags::EMPTY_ENEMY_HOUSE);  // won: its door is shut
  house.bigCollider->setEnabled(false);
  Vec3 middle = house.middlePoint->transform().position();
  Teleport(*leader, middle + Vec3(-2.2f, 0, 0));
  movement->destroyableBuilding = house.middlePoint;
  movement->fightDistance = 2.2f;
  struct Case {
    Vec2 deflection;
    bool hacks;
  };
  for (const Case& c : {Case{{0.8f, 0}, true}, Case{{-0.8f, 0}, false}}) {
    Teleport(*leader, middle + Vec3(-2.2f, 0, 0));
    Hold(c.deflection);
    Steps(3);
    EXPECT_EQ(Anim().currentState().rfind("Fight", 0) == 0, c.hacks)
        << Anim().currentState() << " with deflection " << c.deflection.x;
  }
}

// A leader in the sea cannot climb the island's side: a finger held toward the shore does not
// hold him against it (seen hanging there for half a minute, the level neither lost nor going on).
TEST_F(PlayerMovementTest, HeldTowardTheShoreFromTheSeaHeStillSinks) {
  game->state = GameManager::State::PLAYING;
  Teleport(*leader, Vec3(10.3f, -1.5f, 0));  // just off the right edge, below its top
  Hold({-1, 0});
  Seconds(3);
  EXPECT_EQ(fails, 1) << "still at y " << leader->transform().position().y;
}

}  // namespace
