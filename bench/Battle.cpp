// The last common level's great battle, stepped headless to its end (the fortress taken or the
// level lost; see devtools/BattleScene.h): Battle/1 with the army the level's houses make and the
// fortress's own defenders, Battle/2 and Battle/4 with twice and four times both, so that the
// growth of the cost with the number of fighters is on record. Each iteration builds the battle
// afresh (untimed); the items are simulated seconds, so items per second reads as "times faster
// than real time". The counters tell how it ended.
//
// Instructions per simulated second: run one iteration under callgrind, counting only the battle,
//   valgrind --tool=callgrind --toggle-collect='*PlayToTheEnd*'
//     build/release/bench/bench_Battle --benchmark_filter=BM_Battle/1/ --benchmark_min_time=0.01
// and divide the instructions by sim_s.
#include <benchmark/benchmark.h>

#include <memory>

#include "devtools/BattleScene.h"

namespace {

// Out of line, so that callgrind can count the battle alone.
[[gnu::noinline]] void PlayToTheEnd(BattleScene& battle) {
  while (!battle.over()) battle.Frame();
}

void BM_Battle(benchmark::State& state) {
  double simulated = 0;
  std::unique_ptr<BattleScene> battle;
  for (auto _ : state) {
    state.PauseTiming();
    battle = std::make_unique<BattleScene>(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    PlayToTheEnd(*battle);
    state.PauseTiming();
    simulated += battle->seconds();
    state.counters["sim_s"] = battle->seconds();
    state.counters["soldiers_left"] = battle->soldiers();
    state.counters["defenders_left"] = battle->defenders();
    state.counters["leader_health"] = battle->leaderHealth();
    state.SetLabel(ToString(battle->outcome()));
    battle.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(simulated));
}
BENCHMARK(BM_Battle)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
