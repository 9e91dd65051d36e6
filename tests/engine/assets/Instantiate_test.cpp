/*
 * Checks what Instantiate makes of a loaded template or of an object already in the scene: a
 * separate tree whose inner references lead to the copy, while references to anything outside keep
 * their targets. The tests look up the matching objects in the copy by path and compare pointers,
 * so a reference left on the source tree shows up as a mismatch. Further cases cover when Awake
 * runs, where the copy lands under a parent, and what a missing original returns and logs.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/AssetTestSupport.h"

using namespace engine;
using asset_test::AssetTest;
using asset_test::AssetTestHouse;
using asset_test::AssetTestSoldier;

namespace {

// A path that finds nothing gives null. Callers that go straight on to GetComponent need the path
// to exist.
GameObject* Child(GameObject* object, const char* path) {
  Transform* found = object->transform().Find(path);
  return found ? &found->gameObject() : nullptr;
}

// Positions and angles come out of float arithmetic, so each axis may be off by up to 1e-4.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

using AssetsInstantiate = AssetTest;

TEST_F(AssetsInstantiate, CopyIsLiveAndItsReferencesPointIntoTheCopy) {
  Template house = Assets::LoadTemplate("Templates/House");
  GameObject* copy = Instantiate(house);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, house.prototype.get());
  EXPECT_EQ(copy->scene(), &runtime->activeScene());
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(copy->name(), "House");
  EXPECT_EQ(copy->tag(), "House");

  auto* script = copy->GetComponent<AssetTestHouse>();
  EXPECT_FLOAT_EQ(script->spawnDelay, 1.5f);
  EXPECT_EQ(script->exitPoint.get(), Child(copy, "Exit"));
  // This field refers to a component, so it has to lead to the matching component in the copy, not
  // merely to the copied object.
  EXPECT_EQ(script->guard.get(), Child(copy, "Guard")->GetComponent<AssetTestSoldier>());
  ASSERT_EQ(script->spots.size(), 3u);
  EXPECT_EQ(script->spots[1].get(), Child(copy, "Guard/Body/Sword"));
  // References to other assets are shared, not copied.
  EXPECT_EQ(script->soldierTemplate.prototype,
            house.prototype->GetComponent<AssetTestHouse>()->soldierTemplate.prototype);

  // Awake ran once, with the whole tree and its fields in place.
  auto* guard = Child(copy, "Guard")->GetComponent<AssetTestSoldier>();
  EXPECT_EQ(guard->awakeCount, 1);
  EXPECT_TRUE(guard->weaponAtAwake);
  EXPECT_EQ(guard->health, 25);
  EXPECT_EQ(guard->weapon.get(), Child(copy, "Guard/Body/Sword"));
}

TEST_F(AssetsInstantiate, ReferencesOutsideTheCopiedTreeKeepTheirTargets) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* original = GameObject::Create("Original");
  GameObject* inner = GameObject::Create("Inner");
  inner->transform().SetParent(&original->transform());
  auto* script = original->AddComponent<AssetTestHouse>();
  script->exitPoint = outside;
  // One spot inside the tree, its root, and one outside: in the copy the first two must become
  // copiedInner and copy, while the third stays as it is.
  script->spots = {inner, original, outside};
  script->guard = inner->AddComponent<AssetTestSoldier>();
  // Switched off so that the copy can show that the enabled flag is carried over.
  script->guard->setEnabled(false);

  GameObject* copy = Instantiate(original);
  auto* copied = copy->GetComponent<AssetTestHouse>();
  GameObject* copiedInner = Child(copy, "Inner");
  EXPECT_EQ(copied->exitPoint.get(), outside);
  ASSERT_EQ(copied->spots.size(), 3u);
  EXPECT_EQ(copied->spots[0].get(), copiedInner);
  EXPECT_EQ(copied->spots[1].get(), copy);
  EXPECT_EQ(copied->spots[2].get(), outside);
  EXPECT_EQ(copied->guard.get(), copiedInner->GetComponent<AssetTestSoldier>());
  EXPECT_FALSE(copied->guard->enabled());
  // The original is untouched.
  EXPECT_EQ(script->spots[0].get(), inner);
}

TEST_F(AssetsInstantiate, CopyRootTakesTheTemplatesActiveFlag) {
  Template hidden = Assets::LoadTemplate("Templates/Hidden");
  GameObject* copy = Instantiate(hidden);
  EXPECT_FALSE(copy->activeSelf());
  // The copy is inactive, so Awake is held back until SetActive(true) raises the count from 0 to
  // 1.
  EXPECT_EQ(copy->GetComponent<AssetTestSoldier>()->awakeCount, 0);
  copy->SetActive(true);
  EXPECT_EQ(copy->GetComponent<AssetTestSoldier>()->awakeCount, 1);
}

TEST_F(AssetsInstantiate, PlacementUnderAParent) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().setPosition({10, 0, 0});
  Template house = Assets::LoadTemplate("Templates/House");

  GameObject* local = Instantiate(house, &parent->transform());
  EXPECT_EQ(local->transform().parent(), &parent->transform());
  // With no position given, the template's own (1, 2, 3) is kept as the local position. The parent
  // stands at x = 10, so the world x is 10 + 1 = 11.
  ExpectNear(local->transform().localPosition(), {1, 2, 3});
  ExpectNear(local->transform().position(), {11, 2, 3});

  // The position and rotation given here are in world space, so the parent's x = 10 is not added.
  GameObject* placed = Instantiate(house, Vec3(0, 0, -20), Quat(1, 0, 0, 0), &parent->transform());
  ExpectNear(placed->transform().position(), {0, 0, -20});
  ExpectNear(placed->transform().eulerAngles(), {0, 0, 0});

  GameObject* original = GameObject::Create("Loose");
  original->transform().setPosition({1, 1, 1});
  // With true the copy keeps the original's world position. With false the same numbers count as
  // local to the parent, which gives x = 10 + 1 = 11.
  GameObject* kept = Instantiate(original, &parent->transform(), true);
  ExpectNear(kept->transform().position(), {1, 1, 1});
  GameObject* moved = Instantiate(original, &parent->transform(), false);
  ExpectNear(moved->transform().position(), {11, 1, 1});
}

TEST_F(AssetsInstantiate, MissingOriginalGivesNullAndAnError) {
  EXPECT_EQ(Instantiate(Template{}), nullptr);
  EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
  // One error for each of the two refused calls.
  EXPECT_EQ(log.Errors().size(), 2u);
}

}  // namespace
