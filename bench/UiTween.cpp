// Per-frame cost of the tween and UI systems: 400 running tweens, and a screen of 200 elements
// (images, sliced and radial ones, labels) laid out and drawn into the UI draw list.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Input.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Measures running tweens alone, a still screen of elements, and that screen with two tweens on
// each element. Child makes a parented rectangle and BuildScreen fills a canvas with them. Each
// benchmark creates just the systems it measures beside its Runtime, and the timed work is the
// runtime's step, preceded by a new input frame where there is a screen.
GameObject* Child(GameObject* parent, const std::string& name, Vec2 size, Vec2 at) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetParent(&parent->transform(), false);
  auto* rect = go->AddComponent<UiRect>();
  rect->sizeDelta = size;
  rect->anchoredPosition = at;
  return go;
}

// 20 rows of 10: a rounded panel, a radial fill, plain images and labels.
void BuildScreen() {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<UiRect>();
  canvas->AddComponent<UiRoot>();
  for (int i = 0; i < 200; ++i) {
    // Element 37 is column 7 of row 3, so it sits at x 135, y -420; the 50-unit boxes leave gaps
    // of 5 across and 10 down.
    Vec2 at(static_cast<float>(i % 10) * 55 - 250, static_cast<float>(i / 10) * 60 - 600);
    GameObject* go = Child(canvas, "E" + std::to_string(i), {50, 50}, at);
    // The four kinds take turns, which gives fifty of each.
    switch (i % 4) {
      case 0:
        go->AddComponent<Image>();
        break;
      case 1: {
        auto* image = go->AddComponent<Image>();
        image->shape = ImageShape::RoundedRect;
        image->cornerRadius = 12;
        // Awake is called by hand once the shape and radius are set, so that it runs with these
        // values and not the defaults.
        image->Awake();
        break;
      }
      case 2: {
        auto* image = go->AddComponent<Image>();
        image->shape = ImageShape::Circle;
        image->type = ImageType::Filled;
        image->fillMethod = FillMethod::Radial360;
        image->fillAmount = 0.7f;
        image->Awake();
        break;
      }
      default:
        go->AddComponent<Text>()->text = "x" + std::to_string(i);
        break;
    }
  }
}

void BM_Tweens400(benchmark::State& state) {
  Runtime runtime;
  TweenSystem tweens;
  // The 400 matches the 300 float tweens and 100 scale tweens started below.
  tweens.SetCapacity(400, 150);
  GameObject* go = GameObject::Create("Target");
  float values[300] = {};
  for (int i = 0; i < 300; ++i) {
    // The index is captured by copy so that each tween keeps its own slot, and the array by
    // reference. Endless loops keep the load constant: a single one-second pass would be over
    // after about 60 steps.
    Tween::To<float>([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; },
                     1.0f, 1)
        .SetLoops(-1, LoopType::Yoyo)
        .SetEase(Ease::InOutSine);
  }
  for (int i = 0; i < 100; ++i)
    TweenScale(go->transform(), 1.1f, 0.5f).SetLoops(-1, LoopType::Yoyo);
  for (auto _ : state) runtime.Step(1.0f / 60.0f);
  benchmark::DoNotOptimize(values[0]);
}
BENCHMARK(BM_Tweens400);

void BM_Screen200(benchmark::State& state) {
  Runtime runtime;
  UiSystem ui;
  BuildScreen();
  // One untimed frame first, so that first-frame work on the new screen stays out of the
  // measurement.
  runtime.Step(1.0f / 60.0f);
  for (auto _ : state) {
    Input::BeginFrame();
    runtime.Step(1.0f / 60.0f);
  }
  // Read after the loop, these describe the draw list as the last frame left it.
  state.counters["vertices"] = static_cast<double>(CurrentUiDrawList().vertices.size());
  state.counters["batches"] = static_cast<double>(CurrentUiDrawList().batches.size());
}
BENCHMARK(BM_Screen200);

void BM_Screen200With400Tweens(benchmark::State& state) {
  Runtime runtime;
  TweenSystem tweens;
  tweens.SetCapacity(400, 150);
  UiSystem ui;
  BuildScreen();
  int n = 0;
  // Relies on the canvas being the first root object; its children are the 200 elements, and two
  // tweens on each make 400.
  for (Transform* child : runtime.activeScene().rootObjects().front()->transform().children()) {
    TweenScale(*child, 1.1f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
    TweenLocalRotate(*child, {0, 0, 20}, 0.7f).SetLoops(-1, LoopType::Yoyo);
    n += 2;
  }
  benchmark::DoNotOptimize(n);
  for (auto _ : state) {
    Input::BeginFrame();
    runtime.Step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_Screen200With400Tweens);

}  // namespace

BENCHMARK_MAIN();
