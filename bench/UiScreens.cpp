// One UI frame of the game's screens: ten screens built under the UI root and hidden, and one
// shown with animation whose 30 animated elements pop in and then pulse. Measured per frame: the
// UI's update (routines, animations and fades on the tween system) plus the layout and the
// draw-list build. The p50 and p99 counters are milliseconds per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Input.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"
#include "ui/framework/AnimatedUiElement.h"
#include "ui/framework/UiManagerBase.h"

using namespace engine;

namespace {

class BenchScreen : public UiElement {
  ENGINE_COMPONENT(BenchScreen)
};

GameObject* Child(GameObject* parent, const std::string& name, Vec2 size, Vec2 at) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetParent(&parent->transform(), false);
  auto* rect = go->AddComponent<UiRect>();
  rect->sizeDelta = size;
  rect->anchoredPosition = at;
  return go;
}

// A screen of buttons in rows of three: a rounded backdrop, an animated button with its label.
GameObject* Screen(GameObject* canvas, int index, int buttons) {
  GameObject* screen = Child(canvas, "Screen" + std::to_string(index), {0, 0}, {0, 0});
  screen->GetComponent<UiRect>()->SetStretch();
  screen->AddComponent<OpacityGroup>();
  screen->AddComponent<BenchScreen>();
  GameObject* backdrop = Child(screen, "Backdrop", {520, 1100}, {0, 0});
  auto* image = backdrop->AddComponent<Image>();
  image->shape = ImageShape::RoundedRect;
  image->color = {0, 0, 0, 0.5f};
  image->Awake();
  for (int i = 0; i < buttons; ++i) {
    Vec2 at(static_cast<float>(i % 3) * 160 - 160, 480 - static_cast<float>(i / 3) * 100);
    GameObject* button = Child(screen, "Button" + std::to_string(i), {150, 80}, at);
    auto* art = button->AddComponent<Image>();
    art->shape = ImageShape::RoundedRect;
    art->Awake();
    button->SetActive(false);  // set up before it is enabled
    auto* animated = button->AddComponent<AnimatedUiElement>();
    animated->importance = static_cast<AnimatedUiElement::Importance>(i % 3);
    animated->clickable = true;
    button->SetActive(true);
    GameObject* label = Child(button, "Text", {140, 60}, {0, 0});
    auto* text = label->AddComponent<Text>();
    text->text = "Button " + std::to_string(i);
    text->raycastTarget = false;
  }
  return screen;
}

void BM_UiFrameTenHiddenOneAnimated(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Runtime runtime;
  TweenSystem tweens;
  UiSystem ui;
  GameObject::Create("Bus")->AddComponent<EventManager>();
  GameObject* managerObject = GameObject::Create("UiManager");
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->transform().SetParent(&managerObject->transform(), false);
  canvas->AddComponent<UiRect>();
  canvas->AddComponent<UiRoot>();
  std::vector<GameObject*> screens;
  for (int i = 0; i < 11; ++i) screens.push_back(Screen(canvas, i, i == 10 ? 30 : 20));
  auto* manager = managerObject->AddComponent<UiManagerBase>();
  runtime.Step(1.0f / 60.0f);
  EventManager::instance->Call<Events::Core::Init>();
  manager->Show("Screen10", false, true, 1);

  std::vector<double> frames;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    Input::BeginFrame();
    runtime.Step(1.0f / 60.0f);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    frames.push_back(took.count() * 1000);
  }
  std::sort(frames.begin(), frames.end());
  state.counters["p50_ms"] = frames[frames.size() / 2];
  state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
  state.counters["vertices"] = static_cast<double>(CurrentUiDrawList().vertices.size());
}
BENCHMARK(BM_UiFrameTenHiddenOneAnimated)->UseManualTime()->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
