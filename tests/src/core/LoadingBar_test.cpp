/*
 * Checks how the loading bar sets itself up, fades in, glides towards a target and follows the
 * resource manager's queue. The bar looks up its image at the first Step rather than when it is
 * added, so a test can still rename the fill or give it a child beforehand. Each later frame moves
 * the fill towards a target derived from the finished loading steps and raises the group's
 * opacity.
 */
#include "core/LoadingBar.h"

#include <stdexcept>

#include "core/App.h"
#include "core/ResourceManager.h"
#include "src/core/CoreFixture.h"

using engine::GameObject;

namespace {

class LoadingBarTest : public core_test::CoreTest {
 protected:
  LoadingBarTest() {
    resources = GameObject::Find("Managers")->AddComponent<ResourceManager>();
    GameObject* root = GameObject::Create("LoadingBar");
    group = root->AddComponent<engine::OpacityGroup>();
    GameObject* parent = GameObject::Create("FillParent");
    parent->transform().SetParent(&root->transform());
    GameObject* fillObject = GameObject::Create("Fill");
    fillObject->transform().SetParent(&parent->transform());
    fill = fillObject->AddComponent<engine::Image>();
    // Half full and white, so that both the reset to 0 and the accent colour show up as changes.
    fill->fillAmount = 0.5f;
    fill->color = engine::Color::White();
    bar = root->AddComponent<LoadingBar>();
  }

  ResourceManager* resources = nullptr;
  engine::OpacityGroup* group = nullptr;
  engine::Image* fill = nullptr;
  LoadingBar* bar = nullptr;
};

TEST_F(LoadingBarTest, StartsHiddenAndEmptyInTheAccentColour) {
  Step();
  EXPECT_EQ(bar->canvasGroup.get(), group);
  EXPECT_EQ(bar->fill.get(), fill);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0);
  EXPECT_EQ(fill->color, App::GetSignatureColor());
  // The first update moves nothing: no progress yet, and the fade waits for the second frame.
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(LoadingBarTest, TheAccentColourGoesOnTheFillsFirstChild) {
  GameObject* shine = GameObject::Create("Shine");
  shine->transform().SetParent(&fill->transform());
  auto* image = shine->AddComponent<engine::Image>();
  Step();
  EXPECT_EQ(image->color, App::GetSignatureColor());
  EXPECT_EQ(fill->color, engine::Color::White());
}

TEST_F(LoadingBarTest, WithoutAFillItSaysSoAndStaysInert) {
  // Renaming breaks the path the bar searches. The group then keeps its full opacity, because the
  // bar gives up before hiding it.
  fill->gameObject()->setName("Other Fill");
  Step(2);
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"LoadingBar needs an image at \"FillParent/Fill\""});
  EXPECT_FLOAT_EQ(group->alpha, 1);
}

// Each new target sets the step to half the way there; a lower target is taken at once; the fill
// never passes 1.
TEST_F(LoadingBarTest, GlidesHalfwayPerFrameAndDropsToALowerTarget) {
  Step();
  struct Move {
    float target;
    float amount;
  };
  // The step is fixed when the target changes: from 0 to 0.45 it is 0.225, so two moves arrive and
  // the third stays. From 0.45 to 0.9 it is again 0.225, giving 0.675. The drop to 0.3 is
  // immediate, and from there to 1 the step is 0.35, giving 0.65 and then 1.
  const Move moves[] = {{0.45f, 0.225f}, {0.45f, 0.45f}, {0.45f, 0.45f}, {0.9f, 0.675f},
                        {0.3f, 0.3f},    {1.0f, 0.65f},  {1.0f, 1.0f},   {1.0f, 1.0f}};
  for (const Move& m : moves) {
    bar->Advance(m.target);
    EXPECT_FLOAT_EQ(fill->fillAmount, m.amount) << "towards " << m.target;
  }
}

TEST_F(LoadingBarTest, FadesInOnUnscaledTimeFromTheSecondFrame) {
  engine::Time::setTimeScale(0);
  Step();
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // Four frames of 0.05 s make 0.2 s and half the opacity, so the full fade takes 0.4 s. The ten
  // frames after that overshoot it and show that alpha stops at 1.
  Step(4, 0.05f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  Step(10, 0.05f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  engine::Time::setTimeScale(1);
}

// Nine tenths follow the finished steps; a step that throws still counts, so the bar still reaches
// its stop, and the full nine tenths once the queue is done.
TEST_F(LoadingBarTest, FollowsTheLoadingQueueThroughAFailingStep) {
  resources->AddToLoadingQueue([] {}, "a");
  resources->AddToLoadingQueue([] { throw std::runtime_error("broken"); }, "b");
  resources->AddToLoadingQueue([] {}, "c");
  resources->AddToLoadingQueue([] {}, "d");
  Step();
  resources->ProcessLoadingQueue();
  // The first step has already finished when ProcessLoadingQueue returns: 0.9 * 1 / 4 = 0.225.
  // With the failed one counted too it becomes 0.9 * 2 / 4 = 0.45.
  EXPECT_FLOAT_EQ(LoadingBar::CurrentTarget(), 0.225f);
  bool sawFailedStepCounted = false;
  // The frame limit makes a queue that never finishes fail the test instead of hanging it.
  for (int frame = 0; frame < 30 && !resources->IsLoadingDone(); ++frame) {
    Step();
    if (resources->GetLoadingStepsFinished() == 2) {
      sawFailedStepCounted = true;
      EXPECT_FLOAT_EQ(LoadingBar::CurrentTarget(), 0.45f);
    }
  }
  ASSERT_TRUE(resources->IsLoadingDone());
  EXPECT_TRUE(sawFailedStepCounted);
  // The fill needs two moves to reach a new target, so it gets a few more frames after the queue
  // is done.
  Step(4);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.9f);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Loading step \"b\" failed: broken"});
}

}  // namespace
