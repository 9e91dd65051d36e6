#include "utils/DSceneObject.h"

#include "common/RuntimeFixture.h"

using namespace engine;
using testing_support::RuntimeTest;

namespace {

class Reusable : public Component {
  ENGINE_COMPONENT(Reusable)
};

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
  EXPECT_EQ(parent->transform().childCount(), 0);
  Step();
  EXPECT_FALSE(child);
}

TEST_F(SceneObjectHelpers, SetLayerReachesDescendantsOnlyWhenRecursive) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = ChildOf(root, "Child");
  GameObject* grandchild = ChildOf(child, "Grandchild");
  DSceneObject::SetLayer(*root, 5, false);
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(child->layer(), 0);
  DSceneObject::SetLayer(*root, 8, true);
  EXPECT_EQ(child->layer(), 8);
  EXPECT_EQ(grandchild->layer(), 8);
}

TEST_F(SceneObjectHelpers, RecycleAllChildrenPoolsReusablesAndDestroysTheRest) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* pool = GameObject::Create("Pool");
  GameObject* pooled = ChildOf(parent, "Pooled");
  pooled->AddComponent<Reusable>();
  Ref<GameObject> plain = ChildOf(parent, "Plain");
  std::vector<std::string> order;
  DSceneObject::RecycleAllChildren(*parent, [&](GameObject& child) {
    order.push_back(child.name());
    if (!child.GetComponent<Reusable>()) return false;
    child.SetActive(false);
    child.transform().SetParent(&pool->transform());
    return true;
  });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"Plain", "Pooled"}));
  EXPECT_EQ(parent->transform().childCount(), 0);
  EXPECT_FALSE(plain);
  EXPECT_FALSE(pooled->activeSelf());
  EXPECT_EQ(pooled->transform().parent(), &pool->transform());
}

}  // namespace
