#include "core/SceneTransitionManager.h"

#include <vector>

#include "core/ResourceManager.h"
#include "core/events/CoreEvents.h"
#include "src/core/CoreFixture.h"

using engine::GameObject;
using Scene = SceneTransitionManager::Scene;
namespace Core = Events::Core;

namespace {

// Frames of an exact binary length, so fade times land on their marks.
constexpr float kFrame = 1.0f / 64.0f;

class SceneTransitionTest : public core_test::CoreTest {
 protected:
  void SetUp() override {
    transition = GameObject::Create("Transition")->AddComponent<SceneTransitionManager>();
    Record<Core::End>();
    Record<Core::PreInit>();
    Record<Core::Init>();
    Frames(1);
  }
  void Frames(int n) { Step(n, kFrame); }

  SceneTransitionManager* transition = nullptr;
};

TEST_F(SceneTransitionTest, SceneNamesBothWays) {
  EXPECT_EQ(SceneTransitionManager::GetSceneName(Scene::NONE), "None");
  EXPECT_EQ(SceneTransitionManager::GetSceneName(Scene::STARTUP), "StartupScene");
  EXPECT_EQ(SceneTransitionManager::GetSceneName(Scene::GAME), "GameScene");
  EXPECT_EQ(SceneTransitionManager::GetSceneName(static_cast<Scene>(7)), "undefined");
  EXPECT_EQ(SceneTransitionManager::GetSceneByName("StartupScene"), Scene::STARTUP);
  EXPECT_EQ(SceneTransitionManager::GetSceneByName("GameScene"), Scene::GAME);
  EXPECT_EQ(SceneTransitionManager::GetSceneByName("gamescene"), Scene::NONE);
}

TEST_F(SceneTransitionTest, FullFadeTakesAQuarterSecondAndHidesTheCanvasAtZero) {
  transition->FadeOverlay(0);
  Frames(8);  // 0.125 s
  EXPECT_NEAR(transition->GetOverlayAlpha(), 0.5f, 1e-4);
  EXPECT_TRUE(transition->IsOverlayCanvasEnabled());
  bool ended = false;
  transition->FadeOverlay(1, [&] { ended = true; });
  Frames(8);
  EXPECT_NEAR(transition->GetOverlayAlpha(), 1.0f, 1e-4) << "half a change takes half as long";
  EXPECT_TRUE(ended);
  transition->FadeOverlay(0);
  Frames(17);
  EXPECT_FLOAT_EQ(transition->GetOverlayAlpha(), 0);
  EXPECT_FALSE(transition->IsOverlayCanvasEnabled());
  transition->FadeOverlay(1);
  EXPECT_TRUE(transition->IsOverlayCanvasEnabled()) << "a fade shows the canvas at once";
}

TEST_F(SceneTransitionTest, FadesRunOnUnscaledTime) {
  engine::Time::setTimeScale(0);
  transition->FadeOverlay(0);
  Frames(17);
  EXPECT_FLOAT_EQ(transition->GetOverlayAlpha(), 0);
  engine::Time::setTimeScale(1);
}

TEST_F(SceneTransitionTest, RestartRaisesEndPreInitAndInitInOrderThenFadesOut) {
  transition->RestartGameScene();
  Frames(30);  // the overlay is already opaque: the fade-in completes in its first update
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events,
            (std::vector<std::string>{Core::End::kName, Core::PreInit::kName, Core::Init::kName}));
  EXPECT_FLOAT_EQ(transition->GetOverlayAlpha(), 0) << "faded out after Init";
}

TEST_F(SceneTransitionTest, RestartDuringAFadeStartsOverFromTheCurrentOpacity) {
  transition->FadeOverlay(0);
  Frames(17);
  transition->RestartGameScene();
  Frames(8);
  EXPECT_NEAR(transition->GetOverlayAlpha(), 0.5f, 1e-4);
  transition->RestartGameScene();
  Frames(4);
  EXPECT_NEAR(transition->GetOverlayAlpha(), 0.75f, 1e-4) << "continues from 0.5";
  EXPECT_TRUE(events.empty());
  Frames(30);
  EXPECT_EQ(Count(Core::End::kName), 1);
  EXPECT_EQ(Count(Core::PreInit::kName), 1);
  EXPECT_EQ(Count(Core::Init::kName), 1);
}

TEST_F(SceneTransitionTest, OverlayFadesOutOneFrameAfterInitOrAfterTheExtraDelay) {
  for (float delay : {0.0f, 0.25f}) {
    transition->SetExtraSceneLoadDelay(delay);
    events.clear();
    transition->RestartGameScene();
    int initFrame = -1, fadeFrame = -1;
    for (int frame = 0; frame < 60 && fadeFrame < 0; ++frame) {
      Frames(1);
      if (initFrame < 0 && Count(Core::Init::kName) == 1) initFrame = frame;
      if (initFrame >= 0 && transition->GetOverlayAlpha() < 1) fadeFrame = frame;
    }
    ASSERT_GE(initFrame, 0);
    // The fade's first update runs in the frame it starts, after the waiting routine resumes.
    int expectedFrames = delay > 0 ? static_cast<int>(delay / kFrame) : 1;
    EXPECT_EQ(fadeFrame - initFrame, expectedFrames) << "delay " << delay;
  }
}

TEST_F(SceneTransitionTest, LevelInitialisationsCollectMemoryOnCadence) {
  // Outside the start-up scene the manager's own first scene data update is the first
  // initialisation, and it collects nothing.
  EXPECT_EQ(transition->GetGameSceneLoadCount(), 1);
  EXPECT_EQ(transition->GetGarbageCollectionCount(), 0);
  // Seconds waited before each further Init, and the collections counted after it.
  struct Case {
    int waitSeconds;
    int collections;
  };
  const std::vector<Case> cases = {
      {1, 0},   // 2nd: only after a minute
      {1, 1},   // 3rd: always
      {61, 2},  // 4th: a minute has passed
      {1, 3},   // 5th: always
      {1, 3},   // 6th: too soon
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Step(cases[i].waitSeconds, 1.0f);
    bus->Call<Core::Init>();
    EXPECT_EQ(transition->GetGarbageCollectionCount(), cases[i].collections)
        << "initialisation " << i + 2;
  }
  EXPECT_EQ(transition->GetGameSceneLoadCount(), 6);
}

}  // namespace
