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

class Marker : public Component {
  ENGINE_COMPONENT(Marker)
};
class Sensor : public Idle {
  ENGINE_COMPONENT(Sensor)
};

// A search of a level-sized tree for a component type that few of its objects have, as the
// per-frame searches of a level do: 40 groups of 25 objects, two components each, a Marker on
// one object a group; the time per item is one object visited.
void BM_FindComponentsInTree(benchmark::State& state) {
  Runtime runtime;
  GameObject* level = GameObject::Create("Level");
  for (int group = 0; group < 40; ++group) {
    GameObject* parent = GameObject::Create("Group");
    parent->transform().SetParent(&level->transform(), false);
    for (int i = 0; i < 25; ++i) {
      GameObject* child = GameObject::Create("Child");
      child->transform().SetParent(&parent->transform(), false);
      child->AddComponent<Idle>();
      child->AddComponent<Sensor>();
      if (i == 0) child->AddComponent<Marker>();
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(level->GetComponentsInChildren<Marker>());
  state.SetItemsProcessed(state.iterations() * 1041);
}
BENCHMARK(BM_FindComponentsInTree);

}  // namespace

BENCHMARK_MAIN();
