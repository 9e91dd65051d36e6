#pragma once
// Named queries: one manager answers a question ("IsPlaying", "CommonLevel") that others ask by
// name, so that they need not know each other.
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "core/Singleton.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class MessageManager : public engine::Component {
  ENGINE_COMPONENT(MessageManager)
 public:
  static inline ManagerInstance<MessageManager> instance;

  using SceneObject = engine::Ref<engine::GameObject>;

  void Awake() override;
  void OnDestroy() override;

  // Stores the listener in the map of its result type (none, bool, int or scene object). A name
  // already taken in that map keeps its first listener.
  template <class F>
  void Listen(const std::string& query, F listener) {
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
      Store(voidListeners, query, std::function<void()>(std::move(listener)));
    } else if constexpr (std::is_same_v<R, bool>) {
      Store(boolListeners, query, std::function<bool()>(std::move(listener)));
    } else if constexpr (std::is_same_v<R, int>) {
      Store(intListeners, query, std::function<int()>(std::move(listener)));
    } else {
      static_assert(std::is_convertible_v<R, SceneObject>,
                    "a query answers nothing, a bool, an int or a scene object");
      Store(sceneObjectListeners, query, std::function<SceneObject()>(std::move(listener)));
    }
  }

  // Call the listener of that kind; without one, log and answer nothing, false, 0 or no object.
  void AskVoid(const std::string& query);
  bool AskBool(const std::string& query);
  int AskInt(const std::string& query);
  SceneObject AskSceneObject(const std::string& query);

 private:
  template <class R>
  using Map = std::unordered_map<std::string, std::function<R()>>;

  template <class R>
  void Store(Map<R>& map, const std::string& query, std::function<R()> listener) {
    if (!map.try_emplace(query, std::move(listener)).second) LogDuplicate(query);
  }
  template <class R>
  R Ask(const Map<R>& map, const char* kind, const std::string& query) {
    auto it = map.find(query);
    if (it != map.end()) return it->second();
    LogUnanswered(kind, query);
    return R();
  }
  void LogDuplicate(const std::string& query) const;
  void LogUnanswered(const char* kind, const std::string& query) const;

  Map<void> voidListeners;
  Map<bool> boolListeners;
  Map<int> intListeners;
  Map<SceneObject> sceneObjectListeners;
};
