/*
 * Checks the scene helpers that destroy objects, set layers and empty a parent. Each test builds a
 * small hierarchy with ChildOf, calls a helper and looks at the result. Destruction completes only
 * at the end of a frame, so tests step once before asking whether an object is gone.
 */
#include "utils/DSceneObject.h"

#include "common/RuntimeFixture.h"
#include "core/ObjectPool.h"
#include "core/ReusableObject.h"
#include "engine/core/Log.h"

using namespace engine;
using testing_support::RuntimeTest;

namespace {

GameObject* ChildOf(GameObject* parent, const std::string& name) {
  GameObject* child = GameObject::Create(name);
  child->transform().SetParent(&parent->transform());
  return child;
}

using SceneObjectHelpers = RuntimeTest;

TEST_F(SceneObjectHelpers, DestroySafeDetachesAtOnceAndDestroysAtTheEndOfTheFrame) {
  GameObject* parent = GameObject::Create("Parent");
  Ref<GameObject> child = ChildOf(parent, "Child");
  DSceneObject::DestroySafe(child.get());
  DSceneObject::DestroySafe(nullptr);
  // Checked before the step: the child has already left its parent although it is not yet
  // destroyed.
  EXPECT_EQ(parent->transform().childCount(), 0);
  Step();
  // The Ref turns false once its object is destroyed, where a raw pointer would dangle.
  EXPECT_FALSE(child);
}

TEST_F(SceneObjectHelpers, SetLayerByNameReachesDescendantsOnlyWhenRecursive) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = ChildOf(root, "Child");
  GameObject* grandchild = ChildOf(child, "Grandchild");
  EXPECT_TRUE(DSceneObject::SetLayer(*root, "UI", false));
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(child->layer(), 0);
  EXPECT_TRUE(DSceneObject::SetLayer(*root, "Water", true));
  const int water = root->layer();
  // The number must differ from the UI layer's 5, or the recursive checks below would prove less.
  EXPECT_NE(water, 5);
  EXPECT_EQ(child->layer(), water);
  EXPECT_EQ(grandchild->layer(), water);

  std::vector<std::string> errors;
  int sink = Log::AddSink([&](const LogEntry& e) { errors.push_back(e.message); });
  EXPECT_FALSE(DSceneObject::SetLayer(*root, "Nowhere", true));
  // The sink writes to a local vector by reference, so it has to be removed before that vector
  // goes out of scope.
  Log::RemoveSink(sink);
  EXPECT_EQ(errors, std::vector<std::string>{"No render layer named \"Nowhere\""});
  // An unknown name changes no layer, even with recursion on.
  EXPECT_EQ(grandchild->layer(), water);
}

TEST_F(SceneObjectHelpers, RecycleAllChildrenPoolsReusablesAndDestroysTheRest) {
  GameObject* parent = GameObject::Create("Parent");
  ObjectPool* pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
  GameObject* pooled = ChildOf(parent, "Pooled");
  pooled->AddComponent<ReusableObject>();
  Ref<GameObject> plain = ChildOf(parent, "Plain");
  DSceneObject::RecycleAllChildren(*parent, *pool);
  Step();
  EXPECT_EQ(parent->transform().childCount(), 0);
  EXPECT_FALSE(plain);
  EXPECT_FALSE(pooled->activeSelf());
  // The ReusableObject component decides the outcome: this child is switched off and moved under
  // the pool, while the plain one is destroyed.
  EXPECT_EQ(pooled->transform().parent(), &pool->transform());
}

}  // namespace
