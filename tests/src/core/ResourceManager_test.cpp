/*
 * Queues small steps on a ResourceManager, runs frames, and compares the order in which they ran
 * with the order expected. Steps built by Note append their names to a shared list, so the run
 * order can be read as a plain vector. Loading steps wait until ProcessLoadingQueue, which runs
 * the first one within the call; later ones need frames from Step. The run-time queue is driven by
 * a routine that begins with the first frame, so its tests step once before adding actions.
 */
#include "core/ResourceManager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/CoreEvents.h"
#include "src/core/CoreFixture.h"

using engine::GameObject;

namespace {

class ResourceManagerTest : public core_test::CoreTest {
 protected:
  void SetUp() override {
    manager = GameObject::Create("Managers")->AddComponent<ResourceManager>();
  }
  // A step that notes its name when it runs.
  ResourceManager::Action Note(const std::string& name) {
    // The name is captured by value because the step may run many frames after the string passed
    // in has gone.
    return [this, name] { ran.push_back(name); };
  }
  // Frames until the loading queue reports done; -1 when it doesn't within the limit.
  int FramesUntilDone(int limit = 100) {
    // The check comes before the frame, so a queue that is already done gives 0 without stepping.
    for (int frame = 0; frame < limit; ++frame) {
      if (manager->IsLoadingDone()) return frame;
      Step();
    }
    return -1;
  }

  ResourceManager* manager = nullptr;
  std::vector<std::string> ran;
};

TEST_F(ResourceManagerTest, SetsItsInstanceOnCreation) {
  EXPECT_EQ(ResourceManager::instance, manager);
}

TEST_F(ResourceManagerTest, HighPriorityGoesFirstAndDependenciesWait) {
  manager->AddToLoadingQueue(Note("NotificationManager"), "NotificationManager",
                             std::vector<std::string>{"LevelManager"});
  manager->AddToLoadingQueue(Note("ScoreManager"), "ScoreManager");
  manager->AddToLoadingQueue(Note("LevelManager"), "LevelManager");
  // The last argument marks the step as high priority: queued last, it still runs first.
  manager->AddToLoadingQueue(Note("Analytics"), "Analytics", true);
  manager->ProcessLoadingQueue();
  EXPECT_EQ(ran, std::vector<std::string>{"Analytics"}) << "the first step runs at once";
  ASSERT_GE(FramesUntilDone(), 0);
  // NotificationManager was queued first but names LevelManager as a dependency, so it drops
  // behind it; the two free steps keep their queue order.
  EXPECT_EQ(ran, (std::vector<std::string>{"Analytics", "ScoreManager", "LevelManager",
                                           "NotificationManager"}));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ResourceManagerTest, RunsOneStepPerTwoEndOfFrameWaits) {
  for (const char* name : {"A", "B", "C"}) manager->AddToLoadingQueue(Note(name), name);
  manager->ProcessLoadingQueue();
  std::vector<std::size_t> ranAfterFrame;
  for (int frame = 0; frame < 6; ++frame) {
    // A is in the list before the first frame, so the counts start at 1. B runs in the second
    // frame and C in the fourth; the last two frames show that no step runs again.
    Step();
    ranAfterFrame.push_back(ran.size());
  }
  // Processing began between frames: A at once, then one step every other frame.
  EXPECT_EQ(ranAfterFrame, (std::vector<std::size_t>{1, 2, 2, 3, 3, 3}));
  EXPECT_TRUE(manager->IsLoadingDone());
}

TEST_F(ResourceManagerTest, EmptyQueueIsDoneAtOnce) {
  manager->ProcessLoadingQueue();
  EXPECT_TRUE(manager->IsLoadingDone());
  // With no steps, finished over total would be 0 / 0; an empty queue has to report full progress
  // instead.
  EXPECT_FLOAT_EQ(manager->GetLoadingProgress(), 1);
}

TEST_F(ResourceManagerTest, ThrowingStepIsLoggedCountedAndTheQueueGoesOn) {
  manager->AddToLoadingQueue([] { throw std::runtime_error("disk on fire"); }, "Broken");
  manager->AddToLoadingQueue(Note("After"), "After");
  EXPECT_FLOAT_EQ(manager->GetLoadingProgress(), 0);
  manager->ProcessLoadingQueue();
  // A step that throws still counts as finished, giving 1 of 2 steps and a progress of 0.5.
  EXPECT_EQ(manager->GetLoadingStepsFinished(), 1);
  EXPECT_FLOAT_EQ(manager->GetLoadingProgress(), 0.5f);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("Broken"), std::string::npos);
  EXPECT_NE(log.Errors()[0].find("disk on fire"), std::string::npos);
  ASSERT_GE(FramesUntilDone(), 0);
  EXPECT_EQ(ran, std::vector<std::string>{"After"});
  EXPECT_EQ(manager->GetLoadingStepsFinished(), 2);
}

TEST_F(ResourceManagerTest, DependencyOnAStepNeverQueuedIsSatisfied) {
  manager->AddToLoadingQueue(Note("NotificationManager"), "NotificationManager",
                             std::vector<std::string>{"LevelManager"});
  manager->ProcessLoadingQueue();
  // No frame has run, so the step ran inside ProcessLoadingQueue and did not wait for a name that
  // nobody queued.
  EXPECT_EQ(ran, std::vector<std::string>{"NotificationManager"});
}

TEST_F(ResourceManagerTest, BlockedStepsAreGivenUpOneErrorEachAndLoadingFinishes) {
  manager->AddToLoadingQueue(Note("Free"), "Free");
  manager->AddToLoadingQueue(Note("A"), "A", std::vector<std::string>{"B"});
  manager->AddToLoadingQueue(Note("B"), "B", std::vector<std::string>{"A"});
  // A and B wait for each other. C is outside that loop but waits for A, so it is blocked as well
  // and gets its own error.
  manager->AddToLoadingQueue(Note("C"), "C", std::vector<std::string>{"A"});
  manager->ProcessLoadingQueue();
  ASSERT_GE(FramesUntilDone(), 0);
  EXPECT_EQ(ran, std::vector<std::string>{"Free"});
  std::vector<std::string> errors = log.Errors();
  ASSERT_EQ(errors.size(), 3u);
  for (std::size_t i = 0; i < errors.size(); ++i) {
    // rfind with position 0 matches only at the start, so this is a test for the prefix.
    EXPECT_EQ(errors[i].rfind(ResourceManager::LOOP_DEPENDENCIES_ERROR, 0), 0u) << errors[i];
    // The i-th letter of "ABC" is the step expected in the i-th error: errors[1] must contain "B"
    // in quotes. The errors therefore have to come in queue order.
    EXPECT_NE(errors[i].find(std::string("\"") + "ABC"[i] + "\""), std::string::npos);
  }
  // Steps given up count towards progress, which reaches 1 although only one of the four ran.
  EXPECT_FLOAT_EQ(manager->GetLoadingProgress(), 1);
}

TEST_F(ResourceManagerTest, RuntimeQueueRunsOneActionEveryTwoFramesAndSwallowsErrors) {
  Step();  // Start: the run-time routine begins
  manager->AddToRuntimeQueue([] { throw std::runtime_error("ignored"); });
  manager->AddToRuntimeQueue(Note("second"));
  Step(2);
  EXPECT_TRUE(ran.empty());
  // The throwing action has left the queue after two frames, so only the second one remains.
  EXPECT_EQ(manager->GetRuntimeQueueLength(), 1u);
  Step(2);
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  // This looks at the whole log and not just its errors: the exception must leave no entry of any
  // kind.
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(ResourceManagerTest, EndDropsPendingRuntimeActions) {
  Step();
  manager->AddToRuntimeQueue(Note("dropped"));
  bus->Call<Events::Core::End>();
  // At one action every two frames, six frames would be ample for the action to run if it were
  // still queued.
  Step(6);
  EXPECT_TRUE(ran.empty());
}

}  // namespace
