#pragma once
// Scene objects: a name, a tag, a render layer, an active flag, a transform and components.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  // Creates an object at the root of the scene (the active one by default). It is active and
  // gets its callbacks as components are added, unless made with BeginConstruction.
  static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
  ~GameObject() override;

  std::string TypeName() const override { return "GameObject"; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Components.
  template <class T>
  T* AddComponent();
  Component* AddComponent(std::unique_ptr<Component> component, std::uint16_t callbacks);
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // Searches this object and its descendants, depth first; inactive ones only on request.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Searches this object and its ancestors.
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Lookup among the objects of every loaded scene (active objects only, as the engine does).
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Objects built in pieces (templates, instantiation) get their Awake and OnEnable only once
  // the whole tree is there.
  static GameObject* BeginConstruction(std::string name, Scene* scene);
  void EndConstruction();
  bool underConstruction() const { return constructing_; }

  // Moves a root object (and its subtree) to another scene.
  void MoveToScene(Scene& scene);

 private:
  friend class Transform;
  friend class Scene;
  friend class Runtime;
  GameObject(std::string name, Scene* scene);

  void OnParentChanged(bool wasRoot);
  void RefreshActiveInHierarchy();
  void ActivateComponents();
  void DeactivateComponents();
  void SetSceneRecursive(Scene* scene);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  Transform transform_;
  Scene* scene_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool constructing_ = false;
  std::size_t sceneIndex_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

// Destroys a scene object (with its subtree) or a component at the end of this frame, or after
// a delay in scaled seconds.
void Destroy(Object* object, float delaySeconds = 0);
inline void Destroy(GameObject& object) {
  Destroy(&object);
}
// Keeps a root object alive across a change of scene.
void DontDestroyOnLoad(GameObject* object);

namespace detail {

// What the casts of components to one type gave, by the components' dynamic type: a small
// open-addressed table, as a search of the level asks it about every component it passes.
class CastCache {
 public:
  static constexpr std::ptrdiff_t kNone = std::numeric_limits<std::ptrdiff_t>::min();

  // The offset remembered for the type (kNone: not of the kind), or null if never asked.
  const std::ptrdiff_t* Find(const std::type_info* type) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = SlotOf(type);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].type == type) return &slots_[i].offset;
      if (!slots_[i].type) return nullptr;
    }
  }
  void Add(const std::type_info* type, std::ptrdiff_t offset);

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
  };
  std::size_t SlotOf(const std::type_info* type) const {
    const auto bits = reinterpret_cast<std::uintptr_t>(type);
    return ((bits >> 3) ^ (bits >> 11)) & (slots_.size() - 1);
  }

  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  std::size_t used_ = 0;
};

// dynamic_cast<T*> of a component, remembered per dynamic type: the answer (no, or where the T
// sits in the object) depends on the type alone, and the C++ runtime's cast walks the class
// tree comparing type names, which the searches of the level tree every frame paid for. Exact
// for every type without virtual bases (the components have none).
template <class T>
T* ComponentAs(Component* component) {
  static CastCache cache;
  if (!component) return nullptr;
  const std::type_info* type = &typeid(*component);
  char* bytes = reinterpret_cast<char*>(component);
  std::ptrdiff_t offset = CastCache::kNone;
  if (const std::ptrdiff_t* known = cache.Find(type)) {
    offset = *known;
  } else {
    if (T* cast = dynamic_cast<T*>(component)) offset = reinterpret_cast<char*>(cast) - bytes;
    cache.Add(type, offset);
  }
  return offset == CastCache::kNone ? nullptr : reinterpret_cast<T*>(bytes + offset);
}

}  // namespace detail

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  return static_cast<T*>(AddComponent(std::make_unique<T>(), Component::CallbacksOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_) {
    if (auto* t = detail::ComponentAs<T>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (auto& c : components_) {
    if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
  }
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                   bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_) {
    if (auto* t = detail::ComponentAs<T>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (Transform* child : transform_.children()) {
    child->gameObject().CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> found;
  CollectInChildren(found, includeInactive, true);
  return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  CollectInChildren(found, includeInactive, false);
  return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (T* found = t->gameObject().GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
