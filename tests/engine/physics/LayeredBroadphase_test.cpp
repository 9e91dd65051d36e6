// The broadphase by kind against the library's own, on one scene moved step by step: the same
// pairs after every step, the same ray and box hits, through objects coming, going and changing
// layer; and never a pair of kinds that do not meet.
#include "engine/physics/LayeredBroadphase.h"

#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Filter bits: ground meets the crowd only; the crowd meets everything; a crowd's sensors meet
// the crowd's bodies but not each other, as a side's triggers do in the game.
constexpr int kGround = 1;
constexpr int kCrowd = 2;
constexpr int kSensor = 4;
constexpr int MaskOf(int group) {
  return group == kGround ? kCrowd : group == kCrowd ? kGround | kCrowd | kSensor : kCrowd;
}

using PairSet = std::set<std::pair<int, int>>;

class Scene {
 public:
  explicit Scene(std::unique_ptr<btBroadphaseInterface> broadphase)
      : dispatcher_(&configuration_),
        broadphase_(std::move(broadphase)),
        world_(&dispatcher_, broadphase_.get(), &configuration_) {
    world_.setForceUpdateAllAabbs(false);  // the ground sleeps, as the game's statics do
  }
  ~Scene() {
    for (auto& object : objects_) world_.removeCollisionObject(object.get());
  }

  void Add(btCollisionShape& shape, const btVector3& at, int group) {
    objects_.push_back(std::make_unique<btCollisionObject>());
    btCollisionObject& object = *objects_.back();
    object.setCollisionShape(&shape);
    object.getWorldTransform().setOrigin(at);
    if (group == kGround) object.forceActivationState(ISLAND_SLEEPING);
    world_.addCollisionObject(&object, group, MaskOf(group));
  }
  btCollisionObject& at(std::size_t i) { return *objects_[i]; }
  std::size_t size() const { return objects_.size(); }
  btCollisionWorld& world() { return world_; }

  void Step() { world_.performDiscreteCollisionDetection(); }
  static bool Touching(const btBroadphasePair& p) {
    return Intersect(static_cast<btDbvtProxy*>(p.m_pProxy0)->leaf->volume,
                     static_cast<btDbvtProxy*>(p.m_pProxy1)->leaf->volume);
  }
  // The library's broadphase may keep a pair one step after the two part: it clears only some
  // of its pairs each step. `touchingOnly` leaves those out.
  PairSet Pairs(bool touchingOnly = false) const {
    PairSet pairs;
    btOverlappingPairCache& cache = *broadphase_->getOverlappingPairCache();
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
      const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
      if (touchingOnly && !Touching(p)) continue;
      int a = p.m_pProxy0->getUid(), b = p.m_pProxy1->getUid();
      pairs.insert({std::min(a, b), std::max(a, b)});
    }
    return pairs;
  }
  std::set<int> RayHits(const btVector3& from, const btVector3& to) {
    btCollisionWorld::AllHitsRayResultCallback hits(from, to);
    hits.m_collisionFilterGroup = kCrowd;  // meets every kind
    world_.rayTest(from, to, hits);
    std::set<int> uids;
    for (int i = 0; i < hits.m_collisionObjects.size(); ++i) {
      uids.insert(hits.m_collisionObjects[i]->getBroadphaseHandle()->getUid());
    }
    return uids;
  }
  std::set<int> BoxHits(const btVector3& min, const btVector3& max) {
    struct Collect : btBroadphaseAabbCallback {
      bool process(const btBroadphaseProxy* proxy) override {
        uids.insert(proxy->getUid());
        return true;
      }
      std::set<int> uids;
    } collect;
    broadphase_->aabbTest(min, max, collect);
    return collect.uids;
  }

 private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  btCollisionWorld world_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

std::unique_ptr<btBroadphaseInterface> LibraryBroadphase() {
  auto broadphase = std::make_unique<btDbvtBroadphase>();
  broadphase->m_deferedcollide = true;  // as the game's world ran it
  return broadphase;
}

class LayeredBroadphaseTest : public ::testing::Test {
 protected:
  // Ground tiles edge to edge, and a crowd with a sensor each, packed on them.
  void Build(Scene& scene) {
    for (int x = 0; x < 12; ++x) {
      for (int z = 0; z < 12; ++z) scene.Add(tile_, btVector3(x, -0.5f, z), kGround);
    }
    for (int i = 0; i < 30; ++i) {
      btVector3 at(2 + (i % 6) * 0.5f, 0.9f, 2 + (i / 6) * 0.5f);
      scene.Add(body_, at, kCrowd);
      scene.Add(sensor_, at, kSensor);
    }
  }
  // Every body and its sensor walk a little, now and then one jumps far.
  void Walk(std::mt19937& random, Scene& a, Scene& b) {
    std::uniform_real_distribution<float> step(-0.08f, 0.08f);
    std::bernoulli_distribution jump(0.02);
    for (std::size_t i = 144; i + 1 < a.size(); i += 2) {
      btVector3 move(step(random), 0, step(random));
      if (jump(random)) move = btVector3(step(random) * 50, 0, step(random) * 50);
      for (Scene* scene : {&a, &b}) {
        for (std::size_t k : {i, i + 1}) {
          btVector3& origin = scene->at(k).getWorldTransform().getOrigin();
          origin += move;
        }
      }
    }
  }

  btBoxShape tile_{btVector3(0.5f, 0.5f, 0.5f)};
  btCapsuleShape body_{0.3f, 1.2f};
  btSphereShape sensor_{0.6f};
};

TEST_F(LayeredBroadphaseTest, FindsTheLibrarysPairsStepAfterStep) {
  Scene ours(std::make_unique<LayeredBroadphase>());
  Scene theirs(LibraryBroadphase());
  Build(ours);
  Build(theirs);
  std::mt19937 random(7);
  for (int step = 0; step < 200; ++step) {
    Walk(random, ours, theirs);
    if (step == 80) {
      // One leaves, one turns from body to sensor: proxies go and come back with other bits.
      for (Scene* scene : {&ours, &theirs}) {
        scene->world().removeCollisionObject(&scene->at(150));
        btBroadphaseProxy* handle = scene->at(152).getBroadphaseHandle();
        handle->m_collisionFilterGroup = kSensor;
        handle->m_collisionFilterMask = MaskOf(kSensor);
        scene->world().refreshBroadphaseProxy(&scene->at(152));
      }
    }
    ours.Step();
    theirs.Step();
    PairSet pairs = ours.Pairs();
    ASSERT_EQ(pairs, theirs.Pairs(true)) << "step " << step;
    ASSERT_FALSE(pairs.empty());
  }
  // Low through the tiles, rising through the crowd.
  std::set<int> rayHits = ours.RayHits({-1, -0.2f, 3.2f}, {14, 1, 3.7f});
  EXPECT_FALSE(rayHits.empty());
  EXPECT_EQ(rayHits, theirs.RayHits({-1, -0.2f, 3.2f}, {14, 1, 3.7f}));
  EXPECT_EQ(ours.BoxHits({1, 0, 1}, {5, 2, 5}), theirs.BoxHits({1, 0, 1}, {5, 2, 5}));
}

TEST_F(LayeredBroadphaseTest, KindsThatDoNotMeetAreNeverPaired) {
  auto layered = std::make_unique<LayeredBroadphase>();
  LayeredBroadphase& broadphase = *layered;
  Scene scene(std::move(layered));
  for (int i = 0; i < 10; ++i) scene.Add(sensor_, btVector3(i * 0.1f, 1, 0), kSensor);
  scene.Add(tile_, btVector3(0, 1, 0), kGround);  // ground meets no sensor either
  scene.Step();
  EXPECT_EQ(scene.Pairs().size(), 0u);
  EXPECT_EQ(broadphase.kindCount(), 2u);
  scene.Add(body_, btVector3(0.5f, 1, 0), kCrowd);
  scene.Step();
  EXPECT_EQ(scene.Pairs().size(), 11u) << "the body meets each sensor and the ground";
}

TEST(LayeredBroadphase, AnUnmovedProxyRestsAndMovesAgainWhenItMoves) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  LayeredBroadphase broadphase;
  btBroadphaseProxy* body =
      broadphase.createProxy({0, 0, 0}, {1, 2, 1}, 0, nullptr, kCrowd, MaskOf(kCrowd), &dispatcher);
  btBroadphaseProxy* tile = broadphase.createProxy({-1, -1, -1}, {2, 0.1f, 2}, 0, nullptr, kGround,
                                                   MaskOf(kGround), &dispatcher);
  for (int i = 0; i < 3; ++i) broadphase.calculateOverlappingPairs(&dispatcher);
  EXPECT_TRUE(LayeredBroadphase::Resting(*body));
  EXPECT_TRUE(LayeredBroadphase::Resting(*tile));
  EXPECT_EQ(broadphase.getOverlappingPairCache()->getNumOverlappingPairs(), 1)
      << "a pair found while they moved stays while they overlap";
  broadphase.setAabb(body, {0.2f, 0, 0}, {1.2f, 2, 1}, &dispatcher);
  broadphase.calculateOverlappingPairs(&dispatcher);
  EXPECT_FALSE(LayeredBroadphase::Resting(*body));
  EXPECT_EQ(broadphase.getOverlappingPairCache()->getNumOverlappingPairs(), 1);
  broadphase.setAabb(body, {5, 0, 0}, {6, 2, 1}, &dispatcher);
  broadphase.calculateOverlappingPairs(&dispatcher);
  EXPECT_EQ(broadphase.getOverlappingPairCache()->getNumOverlappingPairs(), 0) << "parted";
  broadphase.destroyProxy(body, &dispatcher);
  broadphase.destroyProxy(tile, &dispatcher);
}

}  // namespace
