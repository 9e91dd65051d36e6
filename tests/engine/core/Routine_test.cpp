/*
 * Starts routines on a component, steps the runtime frame by frame, and compares the strings the
 * routines push to their host's log. A routine logs once it gets past a wait, so the entries and
 * their order show when, and whether, it was resumed. The tests use this to check time scale,
 * nesting, stopping, loss of the owner, exceptions and asynchronous jobs.
 */
#include "engine/core/Routine.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "engine/core/AsyncJob.h"
#include "engine/core/RoutineScheduler.h"

using namespace engine;
using testing_support::RuntimeTest;

namespace {

class Host : public Component {
  ENGINE_COMPONENT(Host)
 public:
  std::vector<std::string> log;
  bool flag = false;

  Routine Scaled(float s) {
    co_await WaitForSeconds{s};
    log.push_back("scaled");
  }
  Routine Unscaled(float s) {
    co_await WaitForSecondsRealtime{s};
    log.push_back("unscaled");
  }
  Routine Frames() {
    log.push_back("f0");
    co_await NextFrame{};
    log.push_back("f1");
    co_await NextFrame{};
    log.push_back("f2");
  }
  Routine Until() {
    // The condition reads flag afresh at every check, so a test ends the wait by setting the field
    // from outside.
    co_await WaitUntil{[this] { return flag; }};
    log.push_back("until");
  }
  Routine Child() {
    co_await NextFrame{};
    co_await NextFrame{};
    log.push_back("child");
  }
  Routine Parent() {
    // Parent goes on only when Child has run to its end, which puts "child" before "parent" in the
    // log.
    co_await Child();
    log.push_back("parent");
  }
  Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
  Routine EndOfFrameThenNext() {
    co_await EndOfFrame{};
    log.push_back("end");
  }
  Routine Job(JobHandle job) {
    co_await job;
    log.push_back(job->succeeded ? "job ok" : "job failed");
  }
};

class Routines : public RuntimeTest {
 protected:
  // The base fixture is constructed before this initializer runs, so its runtime already exists
  // when the object is created.
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
};

TEST_F(Routines, ScaledWaitStopsWithTimeScaleZeroWhileUnscaledGoesOn) {
  Time::setTimeScale(0);
  host->StartRoutine(host->Scaled(0.5f));
  host->StartRoutine(host->Unscaled(0.5f));
  Step(40);  // 0.67 s of real time
  EXPECT_EQ(host->log, (std::vector<std::string>{"unscaled"}));
  Time::setTimeScale(1);
  // 31 steps are about 0.52 s, just over the 0.5 s wait. The 40 steps at scale 0 counted for
  // nothing.
  Step(31);
  EXPECT_EQ(host->log, (std::vector<std::string>{"unscaled", "scaled"}));
}

TEST_F(Routines, RunsAtOnceToFirstWaitThenOncePerFrame) {
  host->StartRoutine(host->Frames());
  EXPECT_EQ(host->log, (std::vector<std::string>{"f0"}));
  Step();
  EXPECT_EQ(host->log.back(), "f1");
  Step();
  EXPECT_EQ(host->log.back(), "f2");
}

TEST_F(Routines, WaitUntilChecksEachFrame) {
  host->StartRoutine(host->Until());
  Step(3);
  EXPECT_TRUE(host->log.empty());
  host->flag = true;
  Step();
  EXPECT_EQ(host->log, (std::vector<std::string>{"until"}));
}

TEST_F(Routines, NestedRoutineIsAwaited) {
  host->StartRoutine(host->Parent());
  // Child uses up two frames. The third step is a margin, so the test does not pin the frame in
  // which Parent resumes.
  Step(3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(Routines, StopByHandleAndStopAll) {
  RoutineHandle a = host->StartRoutine(host->Scaled(0.1f));
  host->StartRoutine(host->Unscaled(0.1f));
  EXPECT_TRUE(a.running());
  host->StopRoutine(a);
  EXPECT_FALSE(a.running());
  // Ten steps are about 0.17 s, past the 0.1 s wait, so the stopped routine would have logged by
  // now if it were still alive.
  Step(10);
  EXPECT_EQ(host->log, (std::vector<std::string>{"unscaled"}));
  host->StartRoutine(host->Scaled(0.1f));
  host->StopAllRoutines();
  Step(10);
  EXPECT_EQ(host->log.size(), 1u);
}

TEST_F(Routines, OwnerDestructionOrDeactivationEndsRoutines) {
  RoutineHandle h = host->StartRoutine(host->Scaled(0.1f));
  // Destruction takes effect at the end of a frame, so a step must follow before the handle is
  // checked.
  Destroy(host->gameObject());
  Step();
  EXPECT_FALSE(h.running());
  EXPECT_EQ(runtime->routines().runningCount(), 0);

  Host* other = GameObject::Create("Other")->AddComponent<Host>();
  other->StartRoutine(other->Scaled(0.05f));
  // Off and on again with no step between: the routine has to end at the deactivation itself, not
  // just pause while the object is inactive.
  other->gameObject()->SetActive(false);
  other->gameObject()->SetActive(true);
  Step(10);
  EXPECT_TRUE(other->log.empty());
}

TEST_F(Routines, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
  host->StartRoutine(host->Throws());
  host->StartRoutine(host->Frames());
  // The first step makes Throws fail; the second takes Frames to "f2", which shows that its
  // neighbour's exception did not stop it.
  Step(2);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Routine failed: boom"}));
  EXPECT_EQ(host->log.back(), "f2");
}

TEST_F(Routines, EndOfFrameResumesInTheSameFrame) {
  host->StartRoutine(host->EndOfFrameThenNext());
  Step();
  EXPECT_EQ(host->log, (std::vector<std::string>{"end"}));
}

TEST_F(Routines, WaitsForAnAsynchronousJob) {
  JobHandle job = AsyncJobs::Run([](std::string&) { return true; });
  host->StartRoutine(host->Job(job));
  // Waiting for the job here makes one Step enough and keeps the result free of thread timing.
  AsyncJobs::WaitAll();
  Step();
  EXPECT_EQ(host->log, (std::vector<std::string>{"job ok"}));
}

TEST_F(Routines, StartingOnAnInactiveObjectIsAnError) {
  host->gameObject()->SetActive(false);
  RoutineHandle h = host->StartRoutine(host->Frames());
  EXPECT_FALSE(h.running());
  EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace

namespace {

class Capturing : public Component {
  ENGINE_COMPONENT(Capturing)
 public:
  int resumed = 0;
  // Conditions with heap-held captures: the wait must own them exactly once.
  Routine Run() {
    // 200 characters are too long for a string's internal buffer, so each copy of the lambda holds
    // a heap block of its own.
    std::string big(200, 'x');
    auto ready = [big] { return big.size() == 200; };
    co_await WaitUntil{ready};
    ++resumed;
    // This is false from the start, as big is not empty and resumed is 1, so WaitWhile lets the
    // routine go on and resumed reaches 2.
    auto waiting = [big, this] { return big.empty() && resumed < 0; };
    co_await WaitWhile{waiting};
    ++resumed;
  }
};

TEST_F(Routines, ConditionsWithHeapCapturesAreOwnedOnce) {
  auto* c = GameObject::Create("C")->AddComponent<Capturing>();
  c->StartRoutine(c->Run());
  Step(3);
  EXPECT_EQ(c->resumed, 2);
}

}  // namespace
