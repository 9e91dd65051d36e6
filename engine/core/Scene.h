#pragma once
// A scene: the objects it owns and its root objects in order. Systems (physics, rendering) keep
// per-scene state as typed extensions, so the core knows nothing of them.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<GameObject*>& rootObjects() const { return roots_; }
  int RootIndexOf(const GameObject& object) const;
  std::size_t objectCount() const { return objects_.size(); }

  // Per-scene state of a system, made on first use.
  template <class T>
  T& Extension() {
    auto& slot = extensions_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>(*this);
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T* FindExtension() {
    auto it = extensions_.find(std::type_index(typeid(T)));
    return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  friend class GameObject;
  friend class Runtime;
  void Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject& object);
  void AddRoot(GameObject& object);
  void RemoveRoot(GameObject& object);

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
};

}  // namespace engine
