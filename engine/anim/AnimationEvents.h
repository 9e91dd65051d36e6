#pragma once
// Methods that clip events may call, registered by name per component type:
//   AnimationEvents::Register<FightScript>("StartSwordHit", &FightScript::StartSwordHit);
// An event calls the method of that name on every component of the animated object that has
// one registered.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;

class AnimationEvents {
 public:
  template <class T>
  static void Register(const std::string& function, void (T::*method)()) {
    Add(function, [method](Component& c) {
      if (auto* t = dynamic_cast<T*>(&c)) {
        (t->*method)();
        return true;
      }
      return false;
    });
  }
  // Calls the function on the object's components; returns how many received it.
  static int Send(GameObject& target, std::string_view function);

 private:
  static void Add(const std::string& function, std::function<bool(Component&)> invoke);
};

}  // namespace engine
