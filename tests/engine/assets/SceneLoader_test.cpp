/*
 * Checks switching scenes through SceneLoader, at once and asynchronously: which objects survive,
 * which scene is active and what is logged when a scene is refused. Objects of a replaced scene
 * are destroyed at the end of the frame, so the tests run Step before they expect them to be gone.
 * A Ref serves as the probe for that, because it turns false once its object is destroyed, where a
 * raw pointer would dangle.
 */
#include "engine/assets/SceneLoader.h"

#include <gmock/gmock.h>

#include <string>

#include "engine/assets/AssetTestSupport.h"

using namespace engine;
using asset_test::AssetTest;
using asset_test::AssetTestSoldier;

namespace {

using AssetsScene = AssetTest;

TEST_F(AssetsScene, LoadSceneReplacesTheActiveSceneAndKeepsSurvivors) {
  GameObject* survivor = GameObject::Create("Survivor");
  DontDestroyOnLoad(survivor);
  Ref<GameObject> old = GameObject::Create("Old");

  ASSERT_TRUE(SceneLoader::LoadScene("First"));
  EXPECT_EQ(SceneLoader::activeSceneName(), "First");
  EXPECT_TRUE(old->destroyRequested());  // gone at the end of the frame
  Step();
  EXPECT_FALSE(old);
  GameObject* manager = GameObject::Find("Manager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetComponent<AssetTestSoldier>()->awakeCount, 1);
  ASSERT_NE(GameObject::Find("Home/Guard"), nullptr);  // a nested template in a scene
  Ref<GameObject> managerRef = manager;

  ASSERT_TRUE(SceneLoader::LoadScene("Second"));
  Step(2);
  EXPECT_EQ(SceneLoader::activeSceneName(), "Second");
  EXPECT_FALSE(managerRef);
  EXPECT_NE(GameObject::Find("Camera"), nullptr);
  EXPECT_EQ(GameObject::Find("Survivor"), survivor);
  EXPECT_EQ(runtime->loadedScenes().size(), 2u);  // the survivors' scene and "Second"
}

// The usual caller is a script of the scene being replaced.
class SceneSwitcher : public Component {
  ENGINE_COMPONENT(SceneSwitcher)
 public:
  void Update() override {
    // The flag takes the result of the call, so a successful load is not asked for again, while a
    // refused one would be retried at the next Update.
    if (!switched) switched = SceneLoader::LoadScene("Second");
    name = gameObject()->name();  // still whole after the call
  }
  bool switched = false;
  std::string name;
};

TEST_F(AssetsScene, LoadSceneFromAScriptOfTheReplacedScene) {
  Ref<SceneSwitcher> switcher = GameObject::Create("Switcher")->AddComponent<SceneSwitcher>();
  Step();
  // One Step is enough, since the load runs in Update and the destruction follows at the end of
  // that same frame.
  EXPECT_FALSE(switcher);
  EXPECT_EQ(SceneLoader::activeSceneName(), "Second");
  EXPECT_NE(GameObject::Find("Camera"), nullptr);
  Step();
  EXPECT_EQ(runtime->loadedScenes().size(), 2u);
}

TEST_F(AssetsScene, RefusedSceneLeavesTheActiveSceneAlone) {
  ASSERT_TRUE(SceneLoader::LoadScene("First"));
  Step();
  EXPECT_FALSE(SceneLoader::LoadScene("Broken"));
  // Resolved, this path would lead back to a scene that exists, yet the step out of the folder is
  // enough to have it refused.
  EXPECT_FALSE(SceneLoader::LoadScene("../Scenes/First"));
  EXPECT_EQ(SceneLoader::activeSceneName(), "First");
  EXPECT_NE(GameObject::Find("Manager"), nullptr);
  // A half-built scene left behind by a refused load would raise this count.
  EXPECT_EQ(runtime->loadedScenes().size(), 2u);
  EXPECT_THAT(log.Errors(),
              ::testing::ElementsAre("Asset \"Scenes/Broken\": object \"Camera\": unknown "
                                     "component type \"NoSuchScript\"",
                                     "Asset \"Scenes/../Scenes/First\": the path leaves the "
                                     "assets folder"));
}

TEST_F(AssetsScene, AsyncLoadHoldsActivationBack) {
  ASSERT_TRUE(SceneLoader::LoadScene("First"));
  auto operation = SceneLoader::LoadSceneAsync("Second");
  operation->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(operation->progress(), 0.0f);
  Step(3);
  // While activation is held back, progress stops at 0.9 and isDone stays false, even after three
  // frames.
  EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
  EXPECT_FALSE(operation->isDone());
  EXPECT_EQ(SceneLoader::activeSceneName(), "First");
  EXPECT_NE(GameObject::Find("Manager"), nullptr);
  EXPECT_EQ(GameObject::Find("Camera"), nullptr);  // built, but not live yet

  operation->allowSceneActivation = true;
  EXPECT_FALSE(operation->isDone());  // not before the next frame
  Step();
  EXPECT_TRUE(operation->isDone());
  EXPECT_FALSE(operation->failed());
  EXPECT_FLOAT_EQ(operation->progress(), 1.0f);
  EXPECT_EQ(SceneLoader::activeSceneName(), "Second");
  GameObject* camera = GameObject::Find("Camera");
  ASSERT_NE(camera, nullptr);
  // A count of 1 shows that the frames spent waiting added no extra Awake.
  EXPECT_EQ(camera->GetComponent<AssetTestSoldier>()->awakeCount, 1);
  EXPECT_EQ(GameObject::Find("Manager"), nullptr);
}

TEST_F(AssetsScene, AsyncLoadOfARefusedSceneFails) {
  ASSERT_TRUE(SceneLoader::LoadScene("First"));
  auto operation = SceneLoader::LoadSceneAsync("Missing");
  Step();
  EXPECT_TRUE(operation->isDone());
  // A failed load counts as done too, so code that waits for isDone has to check failed as well.
  EXPECT_TRUE(operation->failed());
  EXPECT_EQ(SceneLoader::activeSceneName(), "First");
  EXPECT_THAT(log.Errors(), ::testing::ElementsAre("Asset \"Scenes/Missing\": not found"));
}

}  // namespace
