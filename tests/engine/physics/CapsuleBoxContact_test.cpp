// Capsules against boxes, both ways round: they rest, lie and are pushed out where a player would
// expect a stickman, a fallen body or a crate to be.
#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;

namespace {

// Expected positions in these tests follow from the shapes: a surface plus or minus a radius or
// half a box, with a few hundredths of tolerance for the contact.
class CapsuleBoxContact : public physics_test::PhysicsTest {
 protected:
  // A free capsule of radius 0.5 and length 2 along `direction` (0 = x, 1 = y).
  GameObject* Capsule(const Vec3& at, int direction) {
    GameObject* go = GameObject::Create("Capsule");
    go->transform().setPosition(at);
    go->AddComponent<Rigidbody>();
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->setRadius(0.5f);
    capsule->setHeight(2);
    capsule->setDirection(direction);
    return go;
  }
};

TEST_F(CapsuleBoxContact, AStickmanDroppedOnTheGroundStandsStillOnIt) {
  Ground();
  GameObject* stickman = Stickman("Stickman", {0, 1, 0});
  Steps(100);
  // The stickman's origin is at its feet, so standing on the ground means y = 0 after the drop
  // from 1.
  EXPECT_NEAR(stickman->transform().position().y, 0, 0.02f);
  EXPECT_LT(glm::length(stickman->GetComponent<Rigidbody>()->velocity()), 0.01f);
}

TEST_F(CapsuleBoxContact, ACapsuleDroppedLyingRestsLyingOneRadiusUp) {
  Ground();
  GameObject* capsule = Capsule({0, 1.5f, 0}, 0);
  Steps(150);
  EXPECT_NEAR(capsule->transform().position().y, 0.5f, 0.02f);
  Vec3 axis = capsule->transform().rotation() * Vec3(1, 0, 0);
  // A y component near zero means that the capsule's long axis is level, so it has not tipped up
  // on an end.
  EXPECT_NEAR(std::abs(axis.y), 0, 0.02f) << "it stays lying";
  EXPECT_LT(glm::length(capsule->GetComponent<Rigidbody>()->velocity()), 0.01f);
}

TEST_F(CapsuleBoxContact, AStickmanStartedInsideAWallIsPushedOutOfIt) {
  Ground();
  GameObject* wall = GameObject::Create("Wall");
  wall->transform().setPosition({2, 1, 0});
  wall->AddComponent<BoxCollider>()->setSize({2, 2, 4});  // its face at x = 1
  GameObject* stickman = Stickman("Stickman", {0.8f, 0, 0});
  Steps(60);
  // The wall's face at 1 less the stickman's radius of 0.5 gives 0.5, so it is moved back 0.3 from
  // its start at 0.8.
  EXPECT_NEAR(stickman->transform().position().x, 0.5f, 0.03f);
}

TEST_F(CapsuleBoxContact, ACrateFallsOntoALyingCapsuleAndRestsOnIt) {
  // Without a Rigidbody the log stays where it is put, so this test needs no ground.
  GameObject* log = GameObject::Create("Log");
  log->transform().setPosition({0, 0.5f, 0});
  auto* capsule = log->AddComponent<CapsuleCollider>();
  capsule->setRadius(0.5f);
  capsule->setHeight(4);
  capsule->setDirection(2);
  GameObject* crate = GameObject::Create("Crate");
  crate->transform().setPosition({0, 2.5f, 0});
  auto* body = crate->AddComponent<Rigidbody>();
  // The crate touches the round log only along its top line, and a free crate could tip and roll
  // off.
  body->setConstraints(RigidbodyConstraints::FreezeRotation);
  crate->AddComponent<BoxCollider>()->setSize({1, 1, 1});
  Steps(100);
  // The log's top is at 0.5 + 0.5 = 1, and half the crate's height brings its centre to 1.5.
  EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.02f);
}

}  // namespace
