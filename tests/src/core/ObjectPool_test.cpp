/*
 * Fills object pools from inactive templates, takes copies out and returns them, and checks the
 * idle counts, parents, active flags and the order of the reuse hooks. A copy waits as an inactive
 * child of the pool, moves to the caller's parent when taken and goes back when recycled, at once
 * or after a delay. A small component writes its hook calls to the running test's list, reached
 * through a global pointer that the fixture sets before any copy is made.
 */
#include "core/ObjectPool.h"

#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "core/GameTime.h"
#include "core/LevelPool.h"
#include "core/ReusableObject.h"

using engine::GameObject;
using testing_support::RuntimeTest;

namespace {

std::vector<std::string>* g_hooks = nullptr;

class Gem : public ReusableObject {
  ENGINE_COMPONENT(Gem)
 public:
  void OnStart() override { g_hooks->push_back("OnStart"); }
  void OnRecycle() override { g_hooks->push_back("OnRecycle"); }
};
ENGINE_REGISTER_COMPONENT(Gem)

class ObjectPoolTest : public RuntimeTest {
 protected:
  void SetUp() override {
    g_hooks = &hooks;
    GameTime::Reset();
    gem = MakeTemplate<Gem>("Gem");
    // The id is what GetObject looks up when it is given a string instead of a template.
    gem->GetComponent<Gem>()->id = "gem";
  }
  void TearDown() override { g_hooks = nullptr; }

  template <class Reusable>
  GameObject* MakeTemplate(const std::string& name) {
    GameObject* prototype = GameObject::Create(name);
    prototype->AddComponent<Reusable>();
    prototype->SetActive(false);
    return prototype;
  }
  // A pool of the given sizes, filled as its loading step would (no loading queue here).
  template <class Pool = ObjectPool>
  Pool* MakePool(const std::vector<std::pair<GameObject*, int>>& templates) {
    GameObject* object = GameObject::Create("Pool");
    // Kept inactive while the templates are added, so that the pool starts with its complete list.
    // The Step after activation fills it.
    object->SetActive(false);
    Pool* pool = object->AddComponent<Pool>();
    for (auto& [prototype, size] : templates) {
      pool->pooledTemplates.push_back({engine::Template{prototype->name(), prototype}, size});
    }
    object->SetActive(true);
    Step();
    // Filling calls the hooks as well; clearing them leaves a test only the calls it causes
    // itself.
    hooks.clear();
    return pool;
  }

  GameObject* gem = nullptr;
  std::vector<std::string> hooks;
};

TEST_F(ObjectPoolTest, FillingMakesInactiveChildrenStartedThenRecycled) {
  GameObject* object = GameObject::Create("Pool");
  object->SetActive(false);
  auto* pool = object->AddComponent<ObjectPool>();
  pool->pooledTemplates.push_back({engine::Template{"Gem", gem}, 3});
  object->SetActive(true);
  Step();
  // All copies are started before the first is recycled, hence three of one and then three of the
  // other, not alternating pairs.
  EXPECT_EQ(hooks, (std::vector<std::string>{"OnStart", "OnStart", "OnStart", "OnRecycle",
                                             "OnRecycle", "OnRecycle"}));
  ASSERT_EQ(object->transform().childCount(), 3);
  for (engine::Transform* child : object->transform().children()) {
    EXPECT_FALSE(child->gameObject().activeSelf());
  }
  EXPECT_EQ(pool->IdleCount(gem), 3u);
}

TEST_F(ObjectPoolTest, TakingPastTheIdleCopiesCreatesNewOnes) {
  ObjectPool* pool = MakePool({{gem, 3}});
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().setPosition({5, 0, 0});
  std::vector<GameObject*> taken;
  // Three idle copies serve the first three calls and the fourth makes a new one.
  for (int i = 0; i < 4; ++i) taken.push_back(pool->GetObject(gem, &parent->transform()));
  EXPECT_EQ(pool->transform().childCount(), 0);
  EXPECT_EQ(parent->transform().childCount(), 4);
  for (GameObject* object : taken) {
    EXPECT_TRUE(object->activeInHierarchy());
    EXPECT_EQ(object->transform().position(), engine::Vec3(5, 0, 0)) << "in the parent's frame";
    EXPECT_EQ(object->GetComponent<ReusableObject>()->GetTemplate(), gem);
  }
  // OnStart runs on every take, for reused copies as well as for the new one, so a component can
  // rely on it to set itself up again.
  EXPECT_EQ(hooks, std::vector<std::string>(4, "OnStart"));
  // The configured size is no upper limit: four copies come back to a pool of 3 and all stay idle.
  for (GameObject* object : taken) pool->Recycle(object);
  EXPECT_EQ(pool->IdleCount(gem), 4u) << "returned copies are all kept";
}

TEST_F(ObjectPoolTest, TakingByIdAndReturningTwiceKeepsOneIdleCopy) {
  ObjectPool* pool = MakePool({{gem, 1}});
  GameObject* object = pool->GetObject("gem", nullptr);
  ASSERT_NE(object, nullptr);
  pool->Recycle(object);
  // The second return has no effect. Were the copy listed twice, the two takes below would hand
  // out the same object to two owners.
  pool->Recycle(object);
  EXPECT_EQ(pool->IdleCount(gem), 1u);
  EXPECT_EQ(pool->GetObject("gem", nullptr), object);
  EXPECT_NE(pool->GetObject("gem", nullptr), object);
  EXPECT_EQ(pool->GetObject("unknown", nullptr), nullptr);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"No pooled template with id \"unknown\""});
}

TEST_F(ObjectPoolTest, DelayedReturnCountsGameTimeOrUnscaledTime) {
  // Size 0 still registers the template; both copies are created when taken.
  ObjectPool* pool = MakePool({{gem, 0}});
  engine::Time::setTimeScale(0);
  GameObject* scaled = pool->GetObject(gem, nullptr);
  GameObject* realtime = pool->GetObject(gem, nullptr);
  pool->Recycle(scaled, 1, false);
  pool->Recycle(realtime, 1, true);
  const float frame = 1.0f / 16.0f;  // exact in binary, below the game clock's cap
  // Fifteen frames are 0.9375 s, just short of the delay, and the sixteenth makes exactly 1 s.
  Step(15, frame);
  EXPECT_TRUE(realtime->activeSelf());
  Step(1, frame);
  EXPECT_FALSE(realtime->activeSelf()) << "returned after 1 s of unscaled time";
  // Two more seconds pass with the time scale at 0, and the scaled copy's delay does not advance.
  // It needs its full 16 frames once the scale is 1 again.
  Step(32, frame);
  EXPECT_TRUE(scaled->activeSelf()) << "game time stands still at time scale 0";
  engine::Time::setTimeScale(1);
  Step(16, frame);
  EXPECT_FALSE(scaled->activeSelf());
}

TEST_F(ObjectPoolTest, TemplateWithoutReusableObjectIsAnError) {
  GameObject* plain = GameObject::Create("Plain");
  // The template is not in the pool's list, and without the component it cannot be taken either:
  // the call logs an error and returns null.
  ObjectPool* pool = MakePool({});
  EXPECT_EQ(pool->GetObject(plain, nullptr), nullptr);
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"Object \"Plain\" doesn't have a ReusableObject component."});
}

TEST_F(ObjectPoolTest, PooledTemplatesByIndexAndTheLevelPoolsGemAndKey) {
  GameObject* key = MakeTemplate<ReusableObject>("Key");
  LevelPool* pool = MakePool<LevelPool>({{gem, 1}, {key, 1}});
  EXPECT_EQ(LevelPool::instance, pool);
  // With two templates the valid indices are 0 and 1; -1 and 2 lie just outside and give null.
  EXPECT_EQ(pool->GetPooledTemplate(-1), nullptr);
  EXPECT_EQ(pool->GetPooledTemplate(2), nullptr);
  EXPECT_EQ(pool->GetPooledTemplate(1)->templateObject.prototype.get(), key);
  EXPECT_EQ(pool->GetGem(nullptr)->GetComponent<ReusableObject>()->GetTemplate(), gem);
  EXPECT_EQ(pool->GetKey(nullptr)->GetComponent<ReusableObject>()->GetTemplate(), key);
}

}  // namespace
