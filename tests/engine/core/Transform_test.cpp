/*
 * Checks how transforms combine along a parent chain, keep or change their placement when
 * reparented, and are found by path, order, tag or component. Tests build small hierarchies, set
 * local or world values on one object and read the result from another. Positions are compared
 * with a tolerance, object pointers exactly.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/epsilon.hpp>

#include "common/RuntimeFixture.h"

using namespace engine;
using testing_support::RuntimeTest;

namespace {

// Compares each component with an absolute tolerance, since rotation and scale leave small
// rounding errors that an exact comparison would trip over.
bool Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  return glm::all(glm::epsilonEqual(a, b, eps));
}

class Transforms : public RuntimeTest {};

TEST_F(Transforms, WorldFollowsParentChain) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setLocalEulerAngles({0, 90, 0});
  parent->transform().setLocalScale({2, 2, 2});
  // With false the child keeps its local values, and they are read in the parent's space from here
  // on.
  child->transform().SetParent(&parent->transform(), false);
  child->transform().setLocalPosition({0, 0, 1});
  // +Z turned 90 degrees about Y points to +X, scaled by 2.
  EXPECT_TRUE(Near(child->transform().position(), {12, 0, 0}));
  // A direction takes the parent's turn but not its scale, so its length stays 1 and not 2.
  EXPECT_TRUE(Near(child->transform().forward(), {1, 0, 0}));
}

// A chain changed over and over between reads, bottom and top, as an animated rig is: every read
// gives the placement from the latest values, and a version taken with a read changes with any
// later change above.
TEST_F(Transforms, RepeatedChangesBetweenReadsGiveTheLatestPlacementAndANewVersion) {
  GameObject* root = GameObject::Create("Root");
  GameObject* arm = GameObject::Create("Arm");
  GameObject* hand = GameObject::Create("Hand");
  arm->transform().SetParent(&root->transform(), false);
  hand->transform().SetParent(&arm->transform(), false);
  hand->transform().setLocalPosition({0, 0, 1});
  unsigned seen = 0;
  for (int round = 1; round <= 3; ++round) {
    // Checks the root move of the round before: x is 0 in round 1, 1 in round 2 and 2 in round 3.
    // Reading here also brings the hand up to date before it is marked again.
    EXPECT_TRUE(Near(hand->transform().position(), {float(round - 1), 0, 1})) << round;
    seen = hand->transform().version();
    hand->transform().setLocalPosition({0, 0, 1});  // marks the hand alone
    arm->transform().setLocalEulerAngles({0, 0, 0});
    root->transform().setPosition({float(round), 0, 0});  // the hand is dirty already
    // The version must differ although the hand's own local position was set to the value it
    // already had.
    EXPECT_NE(hand->transform().version(), seen) << round;
  }
  EXPECT_TRUE(Near(hand->transform().position(), {3, 0, 1}));
  seen = hand->transform().version();
  root->transform().setPosition({7, 0, 0});
  EXPECT_NE(hand->transform().version(), seen) << "a change above, after a read";
  // The root at (7, 0, 0) and the local offset (0, 0, 1) put the hand at (7, 0, 1), so that world
  // point is the hand's own origin.
  EXPECT_TRUE(Near(hand->transform().InverseTransformPoint({7, 0, 1}), {0, 0, 0}));
}

TEST_F(Transforms, ReparentKeepsWorldOrLocal) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->transform().setPosition({5, 1, 0});
  b->transform().setPosition({1, 2, 3});
  // With true the world position stays and the local one is worked out: (1, 2, 3) minus (5, 1, 0)
  // is (-4, 1, 3), as A is neither turned nor scaled.
  b->transform().SetParent(&a->transform(), true);
  EXPECT_TRUE(Near(b->transform().position(), {1, 2, 3}));
  EXPECT_TRUE(Near(b->transform().localPosition(), {-4, 1, 3}));
  // With false the local values stay, and without a parent they are the world position, so B jumps
  // to (-4, 1, 3).
  b->transform().SetParent(nullptr, false);
  EXPECT_TRUE(Near(b->transform().position(), {-4, 1, 3}));
  // B counts as a root again, next to A.
  EXPECT_EQ(runtime->activeScene().rootObjects().size(), 2u);
}

TEST_F(Transforms, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {0, 270, 0}, {10, 200, 350}};
  for (const Vec3& e : cases) {
    // Different angle triples can describe the same rotation, so the rotations are compared and
    // not the angles.
    Vec3 back = EulerFromQuat(QuatFromEuler(e));
    Quat a = QuatFromEuler(e), b = QuatFromEuler(back);
    // A quaternion and its negative are the same rotation, hence the absolute value. For unit
    // quaternions it is 1 when the rotations agree.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST_F(Transforms, FindByPathAndChildOrder) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("Resources Panel");
  GameObject* coin = GameObject::Create("Coin Text");
  GameObject* stone = GameObject::Create("Stone Text");
  panel->transform().SetParent(&canvas->transform());
  coin->transform().SetParent(&panel->transform());
  stone->transform().SetParent(&panel->transform());
  // The path starts below the transform it is called on, and only the slash separates names, so
  // names may contain spaces.
  EXPECT_EQ(canvas->transform().Find("Resources Panel/Coin Text"), &coin->transform());
  EXPECT_EQ(canvas->transform().Find("Resources Panel/Nope"), nullptr);
  // Here the path starts with the root object's own name.
  EXPECT_EQ(GameObject::Find("Canvas/Resources Panel/Stone Text"), stone);
  // Coin was attached first and had index 0; moving Stone there pushes Coin to 1.
  stone->transform().SetSiblingIndex(0);
  EXPECT_EQ(panel->transform().GetChild(0), &stone->transform());
  coin->SetActive(false);
  EXPECT_EQ(GameObject::Find("Coin Text"), nullptr);  // inactive objects are not found
}

class Marker : public Component {
  ENGINE_COMPONENT(Marker)
};

TEST_F(Transforms, ComponentLookupInChildrenAndParents) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child");
  child->transform().SetParent(&root->transform());
  Marker* m = child->AddComponent<Marker>();
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
  child->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  // The true argument takes inactive objects into the search.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
  // The search upwards starts at the object itself, and here it finds the marker while the child
  // is inactive.
  EXPECT_EQ(child->GetComponentInParent<Marker>(), m);
  child->setTag("Player");
  child->SetActive(true);
  EXPECT_EQ(GameObject::FindWithTag("Player"), child);
}

}  // namespace
