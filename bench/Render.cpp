// Drawing 300 stickmen and 400 tiles: the CPU time of building a frame (animation included or
// not), and whole frames per second through GL (run under xvfb-run for the software renderer).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/StickmanRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/UiDrawList.h"

using namespace engine;

namespace {

// Times three stages of a frame over one shared scene: building the frame alone, stepping the
// runtime and then building, and stepping, building, drawing and swapping in a hidden window. Each
// benchmark makes its own Runtime before it calls BuildScene and keeps it for the whole loop. The
// first two need no window and take their size from Screen, while the GL one uses the window's
// drawable size.
constexpr int kStickmen = 300;
constexpr int kTiles = 400;

void BuildScene() {
  GameObject* cam = GameObject::Create("Camera");
  cam->transform().setPosition({0, 14, -14});
  cam->transform().setEulerAngles({40, 0, 0});
  cam->AddComponent<Camera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  for (int i = 0; i < kTiles; ++i) {
    GameObject* tile = GameObject::Create("Tile");
    // Twenty tiles to a row, one unit apart: tile 45 is column 5 of row 2 and lands at x -5, z -3.
    tile->transform().setPosition(
        {static_cast<float>(i % 20) - 10, -0.1f, static_cast<float>(i / 20) - 5});
    tile->transform().setLocalScale({0.98f, 0.2f, 0.98f});
    auto* r = tile->AddComponent<MeshRenderer>();
    // A row holds an even number of tiles, so parity follows the column: tiles 1 and 21 share a
    // colour and the ground is striped.
    r->material.color = (i % 2) ? Color{0.45f, 0.78f, 0.35f, 1} : Color{0.38f, 0.7f, 0.3f, 1};
  }
  for (int i = 0; i < kStickmen; ++i) {
    GameObject* man = GameObject::Create("Man");
    man->transform().setPosition(
        {static_cast<float>(i % 20) * 0.9f - 9, 0, static_cast<float>(i / 20) * 0.9f - 4});
    Animator* a = StickmanRig::Build(*man, {.sword = i % 3 == 0});
    // The states are dealt out in turn, so the crowd mixes every state in kStates as long as there
    // are no more of them than men.
    a->Play(StickmanRig::kStates[static_cast<std::size_t>(i) % StickmanRig::kStates.size()]);
  }
}

void BM_BuildFrame(benchmark::State& state) {
  Runtime runtime;
  BuildScene();
  // The only step is taken before timing, so each iteration builds from the same unmoving scene.
  runtime.Step(1.0f / 60);
  FrameBuilder builder;
  for (auto _ : state) {
    benchmark::DoNotOptimize(builder.Build(Screen::width(), Screen::height()).passCount);
  }
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

// A whole frame's CPU work: the animators moving every limb, then building the frame.
void BM_AnimateAndBuildFrame(benchmark::State& state) {
  Runtime runtime;
  BuildScene();
  FrameBuilder builder;
  for (auto _ : state) {
    runtime.Step(1.0f / 60);
    benchmark::DoNotOptimize(builder.Build(Screen::width(), Screen::height()).passCount);
  }
}
BENCHMARK(BM_AnimateAndBuildFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawFrameGl(benchmark::State& state) {
  std::string error;
  auto window = Window::Open({.vsync = false, .hidden = true}, error);
  if (!window) {
    state.SkipWithError(("needs a display: " + error).c_str());
    return;
  }
  auto renderer = GlRenderer::Create(std::string(GAME_ASSETS_DIR) + "/shaders", error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    // This scope ends the runtime and its scene before the renderer is reset below, while the
    // window is still open.
    Runtime runtime;
    BuildScene();
    FrameBuilder builder;
    int w = window->drawableWidth(), h = window->drawableHeight();
    for (auto _ : state) {
      runtime.Step(1.0f / 60);
      renderer->Draw(builder.Build(w, h), CurrentUiDrawList());
      benchmark::DoNotOptimize(renderer->ReadPixels(1, 1));  // waits for the GPU
      window->Swap();
    }
    // A rate counter is divided by the elapsed time: 120 iterations in 2 seconds show as 60.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = renderer->drawCalls();
    state.counters["pixels"] = w * h;
  }
  renderer.reset();
}
// Wall-clock time is used because waiting for the GPU may take little CPU time, which would make
// the frame look too cheap.
BENCHMARK(BM_DrawFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
