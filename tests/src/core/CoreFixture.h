#pragma once
// A runtime with a tween system and the start-up scene's bus and query managers, as the core
// managers expect to find them, and a recorder of raised events.
#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "core/EventManager.h"
#include "core/MessageManager.h"
#include "engine/tween/TweenSystem.h"

namespace core_test {

class CoreTest : public testing_support::RuntimeTest {
 protected:
  CoreTest() {
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    bus = managers->AddComponent<EventManager>();
    managers->AddComponent<MessageManager>();
  }

  // Notes the name of every raise of T, in order, into events.
  template <class T>
  void Record() {
    bus->AddListener<T>(&recorder, [this] { events.push_back(T::kName); });
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& e : events) n += e == name;
    return n;
  }

  engine::TweenSystem tweens;
  EventManager* bus = nullptr;
  std::vector<std::string> events;

 private:
  struct Recorder {
  } recorder;
};

}  // namespace core_test
