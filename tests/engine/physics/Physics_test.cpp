/*
 * Drives the physics world through scenes built with the fixture's helpers and checks what
 * queries, static collider bookkeeping and stepping report. Query tests mostly place objects and
 * ask at once, without a step, so the answers must come from the current transforms and layers.
 * Results arrive as collider pointers and are turned into sorted object names, which keeps the
 * checks independent of query order. The determinism test works apart from the fixture: it builds
 * a whole battle in its own runtime, twice, and compares the final positions exactly. The last
 * test looks up component fields by name in the type registry.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <functional>

#include "engine/assets/TypeRegistry.h"

#include "PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class PhysicsQueries : public PhysicsTest {};

// Sorting removes any dependence on the order a query returns, while duplicates stay: an object
// with two matching colliders appears twice.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (Collider* c : colliders) names.push_back(c->gameObject()->name());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PhysicsQueries, OverlapSphereFindsEveryColliderTriggersIncludedUnlessAsked) {
  Ground();
  GameObject* soldier = Stickman("Soldier", {1, 0, 0});
  // A second collider on the same object, centred at the feet (1, 0, 0). Its centre is about 1.41
  // from the query centre (0, 1, 0), well inside the combined radii 2 + 1.5, so it must be found
  // next to the capsule.
  auto* reach = soldier->AddComponent<SphereCollider>();
  reach->setIsTrigger(true);
  reach->setRadius(1.5f);
  TriggerBox("Pad", {-1, 0.5f, 0}, {1, 1, 1});
  Stickman("FarAway", {20, 0, 0});
  GameObject* hidden = Stickman("Hidden", {0, 0, 1});
  // This layer is outside the default query mask. Hidden stands only 1 away from the query centre,
  // so the mask alone keeps it out of the first two results, and kAllLayers brings it back in the
  // third.
  hidden->setLayer(Physics::kIgnoreRaycastLayer);

  // A soldier with two colliders is listed once per collider.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 1, 0}, 2)),
            (std::vector<std::string>{"Ground", "Pad", "Soldier", "Soldier"}));
  // The last argument drops triggers: Pad goes, and Soldier falls from two entries to one because
  // its reach sphere is a trigger.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 1, 0}, 2, Physics::kDefaultRaycastLayers, false)),
            (std::vector<std::string>{"Ground", "Soldier"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 1, 0}, 2, Physics::kAllLayers, false)),
            (std::vector<std::string>{"Ground", "Hidden", "Soldier"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 30, 0}, 1).empty());
}

TEST_F(PhysicsQueries, QueriesSeeTransformsMovedSinceTheLastStep) {
  GameObject* pad = TriggerBox("Pad", {0, 0, 0}, {1, 1, 1});
  Steps(1);
  // No step follows this move, so both queries below fail if the query reads places stored at the
  // last step.
  pad->transform().setPosition({10, 0, 0});
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.5f).empty());
  EXPECT_EQ(Physics::OverlapSphere({10, 0, 0}, 0.5f).size(), 1u);
  GameObject* made = Ball("Made", {-10, 0, 0});  // made this frame, never stepped
  EXPECT_EQ(Physics::OverlapSphere({-10, 0, 0}, 0.1f),
            (std::vector<Collider*>{made->GetComponent<SphereCollider>()}));
}

TEST_F(PhysicsQueries, RaycastReturnsTheNearestHit) {
  Ground();
  GameObject* ball = Ball("Ball", {0, 3, 0});
  ball->GetComponent<Rigidbody>()->setUseGravity(false);
  TriggerBox("Volume", {0, 6, 0}, {2, 2, 2});

  RaycastHit hit;
  // With the default arguments the ray stops at triggers too. Volume spans y 5 to 7, so from y 10
  // the hit lies at distance 3.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Volume");
  EXPECT_NEAR(hit.distance, 3, 1e-3f);
  // The direction has length 2 on purpose: the distance must still come out in world units, 10 -
  // 3.5 = 6.5, not halved by the longer vector. With triggers left out the ray passes through
  // Volume and meets the top of the ball at 3 + 0.5.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -2, 0}, hit, 100, Physics::kAllLayers, false));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Ball");
  EXPECT_EQ(hit.rigidbody, ball->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  // Three misses: Volume is 3 away but the ray ends at 2, nothing lies above the start, and a zero
  // direction counts as no hit.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 2));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, hit));
}

TEST_F(PhysicsQueries, StaticCollidersAreTheOnesWithoutABodyWithTheirBoxes) {
  Ground();  // 40 x 1 x 40, its top at 0
  Ball("Ball", {0, 3, 0});
  TriggerBox("Pad", {5, 0.5f, 0}, {2, 1, 2});
  TriggerBox("Hidden", {-5, 0.5f, 0}, {1, 1, 1})->setLayer(Physics::kIgnoreRaycastLayer);
  auto names = [](const std::vector<StaticCollider>& found) {
    std::vector<Collider*> colliders;
    for (const StaticCollider& c : found) colliders.push_back(c.collider);
    return Names(colliders);
  };
  // All layers are allowed here, so Hidden and Pad are missing because they are triggers, and Ball
  // because it has a Rigidbody.
  std::vector<StaticCollider> solids = Physics::StaticColliders(Physics::kAllLayers, false);
  EXPECT_EQ(names(solids), (std::vector<std::string>{"Ground"}));
  // Centre y -0.5 with half sizes 20, 0.5 and 20 gives the corners (-20, -1, -20) and (20, 0, 20).
  EXPECT_EQ(solids.front().bounds, Bounds::FromMinMax({-20, -1, -20}, {20, 0, 20}));
  // Now triggers count but the mask is the default one: Pad appears and Hidden drops out by its
  // layer.
  EXPECT_EQ(names(Physics::StaticColliders(Physics::kDefaultRaycastLayers, true)),
            (std::vector<std::string>{"Ground", "Pad"}));
}

// A cache of the still level stays right while the version does: it changes with every change of
// a static collider of its layers, and with nothing else.
TEST_F(PhysicsQueries, StaticCollidersVersionChangesWithTheStaticCollidersOfItsLayersOnly) {
  constexpr int kLayer = 8;
  // setLayer takes the layer's number, while the version query takes a bit mask, here 1 << 8 =
  // 256.
  constexpr int kMask = 1 << kLayer;
  GameObject* tile = Ground();
  tile->setLayer(kLayer);
  GameObject* ball = Ball("Ball", {0, 3, 0});
  ball->setLayer(kLayer);
  GameObject* pad = TriggerBox("Pad", {5, 0.5f, 0}, {2, 1, 2});
  pad->setLayer(kLayer);
  GameObject* other = TriggerBox("Other", {-5, 0.5f, 0}, {1, 1, 1});
  // Other becomes a solid but stays off kLayer for now, so its first move must go unnoticed. A
  // later case puts it on the layer.
  other->GetComponent<BoxCollider>()->setIsTrigger(false);
  Steps(1);

  // One change to the scene and which of the two versions, without and with triggers, must differ
  // after it.
  struct Case {
    const char* change;
    std::function<void()> make;
    bool seenBySolids;
    bool seenWithTriggers;
    bool atOnce = false;  // or from the next step
  };
  // The cases build on each other and must keep their order: "it" in the last two is Other, which
  // counts only because the case before them moved it to kLayer.
  const Case cases[] = {
      {"a body of the layer moves",
       [&] {
         ball->transform().setPosition({1, 3, 0});
       },
       false, false},
      {"a static solid of another layer moves",
       [&] {
         other->transform().setPosition({-6, 0, 0});
       },
       false, false},
      {"a static trigger of the layer moves",
       [&] {
         pad->transform().setPosition({6, 0.5f, 0});
       },
       false, true},
      {"a static solid of the layer moves",
       [&] {
         tile->transform().setPosition({0, -0.6f, 0});
       },
       true, true},
      {"another one joins the layer", [&] { other->setLayer(kLayer); }, true, true},
      {"it is disabled", [&] { other->GetComponent<BoxCollider>()->setEnabled(false); }, true, true,
       true},
      {"it is enabled again", [&] { other->GetComponent<BoxCollider>()->setEnabled(true); }, true,
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Both versions are read anew before each change, so a case is judged on its own change and
    // not on earlier ones. Only inequality is checked, so the size of the jump is free.
    std::uint64_t solids = Physics::StaticCollidersVersion(kMask, false);
    std::uint64_t all = Physics::StaticCollidersVersion(kMask, true);
    c.make();
    // Enabling and disabling must show in the version right away, so those cases skip the step
    // that the others get.
    if (!c.atOnce) Steps(1);
    EXPECT_EQ(Physics::StaticCollidersVersion(kMask, false) != solids, c.seenBySolids);
    EXPECT_EQ(Physics::StaticCollidersVersion(kMask, true) != all, c.seenWithTriggers);
  }
}

// A small battle: stickmen in two rows running into each other on a tiled ground, each with a
// reach trigger, and loot bursting out of the middle.
std::vector<Vec3> RunBattle(int steps) {
  // A runtime local to the call gives each run its own scene, with nothing carried over from the
  // run before.
  Runtime runtime;
  // Tiles 2 wide at x and z from -10 to 8 cover -11 to 9, with their tops at y 0.
  for (int x = -5; x < 5; ++x) {
    for (int z = -5; z < 5; ++z) {
      GameObject* tile = GameObject::Create("Tile");
      tile->transform().setPosition({x * 2.0f, -0.5f, z * 2.0f});
      tile->AddComponent<BoxCollider>()->setSize({2, 1, 2});
    }
  }
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 20; ++i) {
    GameObject* go = GameObject::Create("Stickman");
    // Ten to a row, one unit apart from x -4.5 to 4.5. The first ten start at z -4, the others at
    // z 4.
    go->transform().setPosition({(i % 10) - 4.5f, 0, i < 10 ? -4.0f : 4.0f});
    auto* body = go->AddComponent<Rigidbody>();
    body->setConstraints(RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->setCenter({0, 1, 0});
    auto* reach = go->AddComponent<SphereCollider>();
    reach->setIsTrigger(true);
    reach->setRadius(1);
    bodies.push_back(body);
  }
  for (int i = 0; i < 5; ++i) {
    Rigidbody* coin = GameObject::Create("Coin")->AddComponent<Rigidbody>();
    coin->transform().setPosition({0.3f * i, 1, 0});
    coin->gameObject()->AddComponent<SphereCollider>()->setRadius(0.2f);
    // The coins start up to 1.2 from the middle in x, within the blast's reach of 5, and so fly
    // apart in different directions.
    coin->AddExplosionForce(50, {0, 0.5f, 0}, 5, 1, ForceMode::Impulse);
    bodies.push_back(coin);
  }
  for (int s = 0; s < steps; ++s) {
    // Only the first 20 bodies are stickmen; the coins follow them in the list and are not driven.
    // Both this loop and the count of held stickmen rely on that order.
    for (std::size_t i = 0; i < 20; ++i) {
      bodies[i]->AddForce({0, 0, i < 10 ? 0.5f : -0.5f}, ForceMode::VelocityChange);
    }
    runtime.Step(0.02f);
  }
  // Positions are copied out as plain values, so they can be compared once the runtime is gone.
  std::vector<Vec3> positions;
  for (Rigidbody* b : bodies) positions.push_back(b->transform().position());
  return positions;
}

TEST(PhysicsDeterminism, SameSceneSteppedTwiceGivesTheSamePositions) {
  testing_support::LogCapture log;
  std::vector<Vec3> first = RunBattle(200);
  std::vector<Vec3> second = RunBattle(200);
  ASSERT_EQ(first.size(), second.size());
  // Exact comparison, with no tolerance: the smallest difference in the order of contacts or sums
  // would grow over 200 steps and show here.
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i], second[i]) << "body " << i;
  }
  // The battle really happened: the rows met, and at least half of the stickmen hold each other in
  // the middle (those at the ends of the rows slip past).
  auto held = std::count_if(first.begin(), first.begin() + 20,
                            [](const Vec3& p) { return std::abs(p.z) < 1.5f; });
  EXPECT_GE(held, 10);
}

TEST_F(PhysicsQueries, PhysicsStepsOncePerFixedStepOfTheFrame) {
  Rigidbody* body = Ball("Ball", {0, 0, 0})->GetComponent<Rigidbody>();
  body->setUseGravity(false);
  body->setVelocity({1, 0, 0});
  // At 0.02 s a step, 0.05 s gives two steps and leaves 0.01 s. The 0.01 s frame below completes
  // the third step, so x goes from 0.04 to 0.06 at speed 1.
  Step(1, 0.05f);  // two fixed steps fit, the rest carries over
  EXPECT_NEAR(body->transform().position().x, 0.04f, 1e-5f);
  Step(1, 0.01f);
  EXPECT_NEAR(body->transform().position().x, 0.06f, 1e-5f);
}

}  // namespace

namespace {

// The field names level designers write in templates.
TEST(PhysicsFields, ComponentsRegisterTheirTemplateFields) {
  const std::vector<std::pair<const char*, std::vector<const char*>>> expected = {
      {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}},
      {"BoxCollider", {"isTrigger", "center", "size"}},
      {"SphereCollider", {"isTrigger", "center", "radius"}},
      {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
  };
  for (const auto& [type, fields] : expected) {
    const TypeInfo* info = TypeRegistry::Find(type);
    // Must stop the test on failure, because the loop below reads through the pointer.
    ASSERT_NE(info, nullptr) << type;
    for (const char* field : fields)
      EXPECT_NE(info->FindField(field), nullptr) << type << "." << field;
  }
}

}  // namespace
