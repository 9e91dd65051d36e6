// Per-frame costs of the developer drawing and of the sea's ripples: a wire sphere drawn every
// frame (255 pooled lines, recycled the next frame) and one deformation of a sea-sized grid.
#include <benchmark/benchmark.h>

#include "core/App.h"
#include "core/AppConfig.h"
#include "devtools/DDebug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "game/RippleDeformer.h"
#include "game/SeaSurface.h"

using namespace engine;

namespace {

void BM_DebugSphereEveryFrame(benchmark::State& state) {
  Runtime runtime;
  AppConfig config;
  App::currentConfig = &config;
  for (auto _ : state) {
    DDebug::DrawSphere({0, 0, 0}, 1, Color::White());
    runtime.Step(1.0f / 60.0f);
  }
  App::currentConfig = nullptr;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DebugSphereEveryFrame);

// The sea of a large level: 60 x 60 world units in 1.5-unit cells (1,681 vertices).
void BM_RippleSea(benchmark::State& state) {
  Runtime runtime;
  GameObject* sea = GameObject::Create("Sea");
  sea->AddComponent<MeshRenderer>()->primitive = PrimitiveMesh::None;
  auto* surface = sea->AddComponent<SeaSurface>();
  surface->width = surface->depth = 60;
  surface->Awake();
  auto* ripple = sea->AddComponent<RippleDeformer>();
  runtime.Step(1.0f / 60.0f);
  for (auto _ : state) ripple->Ripple();
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(ripple->originalVertices.size()));
}
BENCHMARK(BM_RippleSea);

}  // namespace

BENCHMARK_MAIN();
