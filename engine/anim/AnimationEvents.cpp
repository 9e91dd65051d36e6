/*
 * Keeps one process-wide table from function name to the invokers registered under it, and walks
 * it when a clip event fires. Register wraps a method in an invoker that tests the component's
 * type; Send tries those invokers on the target's active components.
 */
#include "engine/anim/AnimationEvents.h"

#include <map>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
using Handlers = std::map<std::string, std::vector<std::function<bool(Component&)>>, std::less<>>;
Handlers& All() {
  static Handlers handlers;
  return handlers;
}
}  // namespace

void AnimationEvents::Add(const std::string& function, std::function<bool(Component&)> invoke) {
  All()[function].push_back(std::move(invoke));
}

int AnimationEvents::Send(GameObject& target, std::string_view function) {
  auto it = All().find(function);
  if (it == All().end()) return 0;
  int received = 0;
  Ref<GameObject> alive(&target);
  // A handler may add components or destroy things; walk a snapshot and stop if the object goes.
  std::vector<Ref<Component>> components;
  for (const auto& c : target.components()) components.emplace_back(c.get());
  for (const Ref<Component>& c : components) {
    if (!alive) break;
    Component* component = c.get();
    if (!component || !component->isActiveAndEnabled()) continue;
    // Tries each invoker, since several types may share a name; received therefore counts calls,
    // not components.
    for (const auto& invoke : it->second) {
      if (invoke(*component)) ++received;
    }
  }
  return received;
}

}  // namespace engine
