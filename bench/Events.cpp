// Raising the per-frame Tick: with nobody listening it costs the list lookup and the pruning
// pass only.
#include <benchmark/benchmark.h>

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

// Times one bus call per iteration, with the number of listeners taken from the benchmark
// argument; Owner has no behaviour and only gives the listeners a component to be registered
// under.
class Owner : public engine::Component {
  ENGINE_COMPONENT(Owner)
};

void RaiseTick(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  engine::Runtime runtime;
  auto* bus = engine::GameObject::Create("Bus")->AddComponent<EventManager>();
  auto* owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
  int calls = 0;
  for (int i = 0; i < state.range(0); ++i) {
    // Every listener bumps the same counter by reference, so ten of them add 10 per iteration.
    bus->AddListener<Events::Core::Tick>(owner, [&calls] { ++calls; });
  }
  for (auto _ : state) {
    bus->Call<Events::Core::Tick>();
  }
  benchmark::DoNotOptimize(calls);
  state.SetLabel(std::to_string(state.range(0)) + " listeners");
}
BENCHMARK(RaiseTick)->Arg(0)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
