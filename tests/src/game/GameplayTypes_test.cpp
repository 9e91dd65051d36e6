// What the steering finds under a point: the ground tiles and the solid houses on them, as they
// are at the moment of the question, also when a house goes or a tile comes within a frame.
#include "game/GameplayTypes.h"

#include "common/RuntimeFixture.h"
#include "engine/assets/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class OverGroundTest : public testing_support::RuntimeTest {
 protected:
  // A box on a layer, its top at `top`.
  static engine::BoxCollider* Box(const char* layer, const Vec3& at, const Vec3& size, float top) {
    GameObject* go = GameObject::Create(layer);
    go->setLayer(engine::Layers::NameToIndex(layer));
    go->transform().setPosition({at.x, top - size.y / 2, at.z});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->setSize(size);
    return box;
  }
  static engine::BoxCollider* Tile(float x, float z) {
    return Box("Ground", {x, 0, z}, {4, 1, 4}, 0);
  }
};

TEST_F(OverGroundTest, GroundIsATileWithNoSolidHouseOnIt) {
  Tile(0, 0);
  Tile(4, 0);
  engine::BoxCollider* house = Box("Houses", {4, 0, 0}, {2.6f, 3, 2.6f}, 3);
  Box("Houses", {0, 0, 0}, {5.5f, 2.5f, 5.5f}, 2.5f)->setIsTrigger(true);  // a door: no house
  GameObject* soldier = GameObject::Create("Soldier");  // moving bodies are no ground
  soldier->setLayer(engine::Layers::NameToIndex("Ground"));
  soldier->transform().setPosition({0, 0, 6});
  soldier->AddComponent<engine::Rigidbody>()->setUseGravity(false);
  soldier->AddComponent<engine::BoxCollider>()->setSize({4, 1, 4});
  Step(1, 0.02f);

  struct Case {
    Vec3 at;
    bool ground;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},     {{1.9f, 0, 1.9f}, true}, {{2.1f, 0, 0}, true},  {{4, 0, 0}, false},
      {{5.2f, 0, 0}, false}, {{5.4f, 0, 0}, true},    {{6.1f, 0, 0}, false}, {{0, 0, 2.1f}, false},
      {{0, 0, 6}, false},    {{0, 1.6f, 0}, false},  // the probe reaches 1.5 below the point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y << ", " << c.at.z);
    EXPECT_EQ(Gameplay::OverGround(c.at), c.ground);
  }

  // Within one frame, with no step between: what the steering asks next sees the change.
  house->setEnabled(false);
  EXPECT_TRUE(Gameplay::OverGround({4, 0, 0}));
  Tile(8, 0);
  EXPECT_TRUE(Gameplay::OverGround({8, 0, 0}));
}

}  // namespace
