// The bare runtime: an empty frame over idle objects, and resuming waiting routines.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

class Idle : public Component {
  ENGINE_COMPONENT(Idle)
};

class Waiter : public Component {
  ENGINE_COMPONENT(Waiter)
 public:
  Routine EveryFrame() {
    for (;;) co_await NextFrame{};
  }
};

// One frame of the runtime with 1,000 idle objects (each with a component).
void BM_FrameWithIdleObjects(benchmark::State& state) {
  Runtime runtime;
  for (int i = 0; i < state.range(0); ++i) GameObject::Create("Idle")->AddComponent<Idle>();
  for (auto _ : state) runtime.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(1000);

// One frame in which 10,000 routines waiting for the next frame are resumed; the time per
// item is the cost of one resume.
void BM_ResumeWaitingRoutines(benchmark::State& state) {
  Runtime runtime;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto* w = GameObject::Create("Waiter")->AddComponent<Waiter>();
    w->StartRoutine(w->EveryFrame());
  }
  for (auto _ : state) runtime.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
