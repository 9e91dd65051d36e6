/*
 * Checks how a rigid body turns forces, torques, explosions, drag, constraints and direct moves
 * into velocity and position. Nearly all tests start from a weightless ball of mass 2, so the
 * expected numbers follow from the applied input and the fixed step of 0.02 s alone. The usual
 * path is to set up the body, apply the input, run whole steps and read velocity or transform. The
 * force modes run as one parameterized test over a table of expected speeds. The last tests bring
 * in other objects: a moving parent, a pushed ball, and a body removed in mid-fall.
 */
#include "engine/physics/Rigidbody.h"

#include <glm/geometric.hpp>

#include "PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class RigidbodyTest : public PhysicsTest {
 protected:
  // A weightless ball of mass 2 floating at the origin.
  Rigidbody* FloatingBall(const Vec3& at = {0, 0, 0}) {
    auto* body = Ball("Ball", at)->GetComponent<Rigidbody>();
    // A mass other than 1 tells the modes that divide by mass from those that don't.
    body->setMass(2);
    body->setUseGravity(false);
    return body;
  }
};

// For a push of 1 on mass 2: Force gives 1 / 2 * 0.02 = 0.01, Acceleration 1 * 0.02 = 0.02,
// Impulse 1 / 2 = 0.5 and VelocityChange 1.
struct ModeCase {
  ForceMode mode;
  float expectedSpeed;  // after one step of 0.02 s, for (1, 0, 0) on a mass of 2
};
// Serves both the failure output and the generated test names, so the strings must stay distinct
// and hold only characters valid in a test name.
const char* NameOf(ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      return "Force";
    case ForceMode::Acceleration:
      return "Acceleration";
    case ForceMode::Impulse:
      return "Impulse";
    case ForceMode::VelocityChange:
      return "VelocityChange";
  }
  return "Unknown";
}
// GoogleTest finds this by argument type, so it has to live in the namespace of ModeCase. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << NameOf(c.mode);
}

// RigidbodyTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class RigidbodyForceModes : public RigidbodyTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RigidbodyForceModes, ChangeVelocityByTheirRule) {
  Rigidbody* body = FloatingBall();
  body->AddForce({1, 0, 0}, GetParam().mode);
  Steps(1);
  EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, 1e-5f);
  Steps(1);  // forces last one step; impulses are not repeated
  EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(RigidbodyModes, RigidbodyForceModes,
                         ::testing::Values(ModeCase{ForceMode::Force, 0.01f},
                                           ModeCase{ForceMode::Acceleration, 0.02f},
                                           ModeCase{ForceMode::Impulse, 0.5f},
                                           ModeCase{ForceMode::VelocityChange, 1.0f}),
                         [](const auto& info) { return std::string(NameOf(info.param.mode)); });

TEST_F(RigidbodyTest, TorqueModesSpinTheBody) {
  Rigidbody* body = FloatingBall();
  // Angular drag would shave a little off the spin in the step and miss the expected 3.
  body->setAngularDrag(0);
  body->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(body->angularVelocity().y, 3, 1e-4f);
  // Clears the spin of the first half, so the second reading comes from the acceleration alone.
  body->setAngularVelocity({0, 0, 0});
  body->AddTorque({0, 50, 0}, ForceMode::Acceleration);
  Steps(1);
  EXPECT_NEAR(body->angularVelocity().y, 1, 1e-3f);  // 50 rad/s^2 for 0.02 s
}

TEST_F(RigidbodyTest, ExplosionPushesAwayAndUpWithLinearFalloff) {
  // Near is 4 from the centre with a reach of 10, so its speed is 10 * (1 - 0.4) = 6. Seen from
  // (0, -3, 0) it lies along (4, 3, 0), length 5, which gives the 0.8 and 0.6 below. Far gets 10 *
  // (1 - 0.8) = 2, and beyond, at 12, gets nothing.
  Rigidbody* near = FloatingBall({4, 0, 0});
  Rigidbody* far = FloatingBall({0, 0, -8});
  Rigidbody* beyond = FloatingBall({0, 0, 12});
  for (Rigidbody* body : {near, far, beyond}) {
    // The velocities are read without a step in between, so this mode has to act at once.
    body->AddExplosionForce(10, {0, 0, 0}, 10, 3, ForceMode::VelocityChange);
  }
  // Speed falls off as 1 - distance / reach; the direction comes from 3 below the centre.
  EXPECT_NEAR(glm::length(near->velocity()), 6, 1e-4f);
  EXPECT_NEAR(near->velocity().x, 6 * 0.8f, 1e-4f);
  EXPECT_NEAR(near->velocity().y, 6 * 0.6f, 1e-4f);
  EXPECT_NEAR(glm::length(far->velocity()), 2, 1e-4f);
  EXPECT_LT(far->velocity().z, 0);
  EXPECT_GT(far->velocity().y, 0);
  EXPECT_EQ(beyond->velocity(), Vec3(0));
}

TEST_F(RigidbodyTest, ExplosionWithForceModeScalesByMass) {
  Rigidbody* body = FloatingBall({0, 0, 5});
  // Half the reach away leaves 500 of the 1000, with no upward shift. Over mass 2 for 0.02 s that
  // makes a speed of 5.
  body->AddExplosionForce(1000, {0, 0, 0}, 10, 0, ForceMode::Force);
  Steps(1);
  EXPECT_NEAR(body->velocity().z, 500.0f / 2 * 0.02f, 1e-3f);
}

TEST_F(RigidbodyTest, GravityMovesTheTransformAndCanBeSwitchedOff) {
  Rigidbody* falling = Ball("Falling", {0, 10, 0})->GetComponent<Rigidbody>();
  Rigidbody* floating = Ball("Floating", {5, 10, 0})->GetComponent<Rigidbody>();
  floating->setUseGravity(false);
  Steps(50);
  // Semi-implicit Euler over 50 steps: y = 10 - g dt^2 (1 + 2 + ... + 50).
  EXPECT_NEAR(falling->transform().position().y, 10 - 9.81f * 0.0004f * 1275, 1e-3f);
  EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
  // An exact match: without gravity the body must not drift at all in 50 steps.
  EXPECT_EQ(floating->transform().position(), Vec3(5, 10, 0));
}

TEST_F(RigidbodyTest, PositionSetDirectlyIsATeleportThatKeepsTheVelocity) {
  Rigidbody* body = FloatingBall();
  body->setVelocity({1, 0, 0});
  Steps(1);
  // If the step wrote back its own idea of the place, x would end near 0.04. If it took the jump
  // for motion, the velocity would no longer be 1.
  body->transform().setPosition({10, 0, 0});  // as the defenders move
  Steps(1);
  EXPECT_NEAR(body->transform().position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(body->velocity().x, 1, 1e-5f);
}

// Moves its object once, in the frame's update, as a game script moves a level's root.
class MoveOnce : public Component {
  ENGINE_COMPONENT(MoveOnce)
 public:
  void Update() override {
    // Runs each frame but acts only once per arming, so the parent is moved in one frame and left
    // alone in the next.
    if (!armed) return;
    transform().setPosition(to);
    armed = false;
  }
  bool armed = false;
  Vec3 to{0, 0, 0};
};

// The step writes the body's place into its transform; a parent moved later in the same frame,
// before anything reads the body's place, still carries the body with it.
TEST_F(RigidbodyTest, AParentMovedAfterAStepCarriesTheBody) {
  GameObject* parent = GameObject::Create("Parent");
  auto* mover = parent->AddComponent<MoveOnce>();
  Rigidbody* body = FloatingBall();
  body->transform().SetParent(&parent->transform(), true);
  body->setVelocity({1, 0, 0});
  Steps(1);
  mover->to = {0, 0, 10};
  mover->armed = true;
  // The parent moves in the first frame, and the second shows that the next physics step keeps the
  // shift. The test reads no position before this point, since a read could bring the transform up
  // to date and hide the case. Three steps in total at speed 1 give x 0.06.
  Steps(2);
  EXPECT_NEAR(body->transform().position().z, 10, 1e-4f);
  EXPECT_NEAR(body->transform().position().x, 0.06f, 1e-4f);
}

TEST_F(RigidbodyTest, DragSlowsByItsPerStepRule) {
  Rigidbody* body = FloatingBall();
  for (float drag : {5.0f, 120.0f}) {  // a strong drag too, as the leader's run uses
    SCOPED_TRACE(drag);
    body->setDrag(drag);
    body->setVelocity({2, 0, 0});
    Steps(1);
    // Drag divides the speed: 2 / 1.1 = 1.818 for 5 and 2 / 3.4 = 0.588 for 120. At 120 the
    // product with the step is 2.4, so a rule of the form 1 - drag * dt would turn the body
    // around; the division cannot.
    EXPECT_NEAR(body->velocity().x, 2 / (1 + drag * 0.02f), 1e-4f);
  }
}

TEST_F(RigidbodyTest, HorizontalDragOnlyLeavesTheFallAlone) {
  Rigidbody* body = FloatingBall();
  body->setDrag(120);
  body->setHorizontalDragOnly(true);
  // All three axes move, so the slowed x and z can be told from the untouched y. Gravity is off,
  // which leaves -3 as the exact expected fall speed.
  body->setVelocity({2, -3, 1});
  Steps(1);
  EXPECT_NEAR(body->velocity().x, 2 / (1 + 120 * 0.02f), 1e-4f);
  EXPECT_NEAR(body->velocity().z, 1 / (1 + 120 * 0.02f), 1e-4f);
  EXPECT_NEAR(body->velocity().y, -3, 1e-4f);
}

TEST_F(RigidbodyTest, FrozenAxesStayStill) {
  Rigidbody* body = FloatingBall();
  body->setConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
  // Gravity and an upward velocity both act on the frozen axis, and neither may move it. The free
  // x axis still covers 10 * 0.02 = 0.2.
  body->setUseGravity(true);
  body->setVelocity({1, 5, 0});
  body->AddTorque({0, 0, 10}, ForceMode::VelocityChange);
  Steps(10);
  EXPECT_NEAR(body->transform().position().y, 0, 1e-6f);
  EXPECT_NEAR(body->transform().position().x, 0.2f, 1e-4f);
  EXPECT_EQ(body->angularVelocity(), Vec3(0));
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesAndPushesDynamicOnes) {
  GameObject* pusher = Ball("Pusher", {0, 0, 0});
  auto* kinematic = pusher->GetComponent<Rigidbody>();
  kinematic->setIsKinematic(true);
  kinematic->AddForce({100, 0, 0}, ForceMode::VelocityChange);
  // The radii add up to 1, so there is a gap of 0.2 and the first step checks the ignored force
  // without any contact.
  Rigidbody* target = FloatingBall({1.2f, 0, 0});
  Steps(1);
  EXPECT_EQ(pusher->transform().position(), Vec3(0));

  for (int i = 1; i <= 30; ++i) {
    // Moves 0.05 per step to 1.5 in the end. The centres have to stay about 1 apart, so the target
    // must be pushed close to 2.5; 2.4 leaves room for slight overlap.
    kinematic->MovePosition({0.05f * static_cast<float>(i), 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 1.5f, 1e-5f);
  EXPECT_GT(target->transform().position().x, 2.4f);  // kept out of the pusher's way
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
  Ground();
  GameObject* ball = Ball("Ball", {0, 3, 0});
  Steps(5);
  auto* sphere = ball->GetComponent<SphereCollider>();
  EXPECT_NE(sphere->attachedRigidbody(), nullptr);
  Destroy(ball->GetComponent<Rigidbody>());
  // Lets the removal take effect before the resting place is recorded; from then on the sphere
  // must not move.
  Steps(1);
  Vec3 stopped = ball->transform().position();
  Steps(20);
  EXPECT_EQ(sphere->attachedRigidbody(), nullptr);
  EXPECT_EQ(ball->transform().position(), stopped);
  // Dropped straight above the stopped ball, it comes to rest one radius plus one radius higher,
  // which shows that the orphaned collider still takes part in collisions.
  auto* falling = Ball("Falling", {0, 6, 0})->GetComponent<Rigidbody>();
  Steps(100);
  EXPECT_NEAR(falling->transform().position().y, stopped.y + 1, 0.05f);  // lands on it
}

}  // namespace
