// A message box's text frame after frame: one wrapped label of N characters (words of five
// letters) under a UI root, laid out and drawn into the frame's draw list each frame, as the
// screens do while a long message is shown. The text does not change between frames.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

void BM_MessageBoxFrame(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  if (!Font::Default()) {
    state.SkipWithError("no default font");
    return;
  }
  Runtime runtime;
  UiSystem ui;
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<UiRect>();
  canvas->AddComponent<UiRoot>();
  GameObject* box = GameObject::Create("Message");
  box->transform().SetParent(&canvas->transform(), false);
  box->AddComponent<UiRect>()->sizeDelta = {480, 900};
  auto* text = box->AddComponent<Text>();
  text->fontSize = 20;
  for (std::int64_t i = 0; i < state.range(0); i += 6) text->text += "words ";
  text->text.resize(static_cast<std::size_t>(state.range(0)));
  runtime.Step(1.0f / 60);
  for (auto _ : state) runtime.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageBoxFrame)->Arg(1000)->Arg(32000)->Arg(130000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
