#pragma once
// A UI manager on a root object with its "Canvas" UI root, the event bus, and helpers to add
// elements (each with its opacity group) and to raise the level's events.
#include <string>

#include "core/EventManager.h"
#include "core/MessageManager.h"
#include "core/events/CoreEvents.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/UiFixture.h"
#include "ui/framework/Ui.h"
#include "ui/framework/UiElement.h"

namespace ui_test {

class UiManagerTest : public testing_support::UiTest {
 protected:
  UiManagerTest() {
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    bus = managers->AddComponent<EventManager>();
    managers->AddComponent<MessageManager>();
    managerObject = engine::GameObject::Create("UiManager");
    canvas = Root("Canvas");
    canvas->transform().SetParent(&managerObject->transform(), false);
  }

  // A full-screen element of type T under `parent` (the canvas by default).
  template <class T>
  T* AddElement(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetParent(&(parent ? parent : canvas)->transform(), false);
    go->AddComponent<engine::UiRect>()->SetStretch();
    go->AddComponent<engine::OpacityGroup>();
    return go->AddComponent<T>();
  }
  // Adds the manager, lets it start and raises the first Init.
  template <class M>
  M* StartManager() {
    auto* m = managerObject->AddComponent<M>();
    Step();
    bus->Call<Events::Core::Init>();
    return m;
  }
  static bool Shown(const engine::Component* c) { return Ui::IsActive(*c->gameObject()); }
  static float Alpha(const engine::Component* c) {
    return c->GetComponent<engine::OpacityGroup>()->alpha;
  }
  // Advances unscaled time by whole frames of 1/60 s, each with the input's frame state.
  void Seconds(float s) {
    for (int frames = static_cast<int>(s * 60 + 0.5f); frames > 0; --frames) Frame();
  }

  EventManager* bus = nullptr;
  engine::GameObject* managerObject = nullptr;
  engine::GameObject* canvas = nullptr;
};

}  // namespace ui_test
