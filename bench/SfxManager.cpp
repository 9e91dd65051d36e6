// Playing an effect on the main loop: the lookup by name, the variant draw, taking a source
// (all eight busy, so every play steals the oldest) and starting it. The shipped sounds are
// decoded at load, so a play never decodes. Without a device the source only keeps time; with
// the loopback device every play also talks to the mixer.
#include <benchmark/benchmark.h>

#include <memory>

#include "audio/SfxManager.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

void SfxManagerPlay(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  std::unique_ptr<engine::AudioDevice> device;
  if (state.range(0)) {
    std::string error;
    device = engine::AudioDevice::OpenLoopback(44100, error);
    if (!device) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  {
    engine::Runtime runtime;
    auto* sfx = engine::GameObject::Create("Audio")->AddComponent<SfxManager>();
    sfx->coreConfig = engine::Assets::LoadConfig<SfxManagerConfig>("configs/SfxManagerConfig");
    sfx->defaultSfxConfig = engine::Assets::LoadConfig<SfxConfig>("configs/SfxConfig");
    sfx->AddConfig(engine::Assets::LoadConfig<SfxConfig>("configs/SfxGameConfig"));
    runtime.StepFrames(1, 1.0f / 60);
    sfx->Init();
    for (int i = 0; i < SfxManager::SOURCE_COUNT; ++i) sfx->Play("win");
    for (auto _ : state) {
      benchmark::DoNotOptimize(sfx->Play("game", "hit"));
    }
  }
  state.SetLabel(state.range(0) ? "loopback device" : "no device");
}
// The median of the repetitions is the p50 the main loop's budget is given in.
BENCHMARK(SfxManagerPlay)->Arg(0)->Arg(1)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
