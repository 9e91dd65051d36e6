/*
 * Copies an object tree in two passes. The first builds the objects with their components and
 * children and records which copy stands for which original; the second runs the registered field
 * copiers, which look references up in that record. The copy stays under construction meanwhile,
 * so the public functions can place its root before they end construction. The template overloads
 * find the prototype first and then continue as for any object.
 */
#include "engine/assets/Instantiate.h"

#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Originals to copies, for the remapping of references.
class CloneMap final : public CloneContext {
 public:
  // A pointer that was never recorded, null included, comes back unchanged, which is how
  // references outside the tree keep their targets.
  Object* Remap(Object* original) const override {
    auto it = copies_.find(original);
    return it == copies_.end() ? original : it->second;
  }

  GameObject* CopyTree(const GameObject& original, Scene& scene, Transform* parent) {
    GameObject* copy = GameObject::BeginConstruction(original.name(), &scene);
    if (parent) copy->transform().SetParent(parent, false);
    copy->setTag(original.tag());
    copy->setLayer(original.layer());
    copy->SetActive(original.activeSelf());
    const Transform& from = original.transform();
    Transform& to = copy->transform();
    to.setLocalPosition(from.localPosition());
    to.setLocalRotation(from.localRotation());
    to.setLocalScale(from.localScale());
    copies_.emplace(&original, copy);
    for (auto& component : original.components()) {
      // Components and children already marked for destruction are left out; they get no map
      // entry, so a copied reference to one still points at the original.
      if (!component->destroyRequested()) CopyComponent(*component, *copy);
    }
    for (Transform* child : from.children()) {
      if (!child->gameObject().destroyRequested()) CopyTree(child->gameObject(), scene, &to);
    }
    return copy;
  }

  // After the whole tree exists, so that every reference inside it has its copy.
  void CopyFields() const {
    for (const Pair& pair : components_) {
      // The field functions turn the void pointer back into an Object first, so the address passed
      // must be that of the Object base.
      const void* src = static_cast<const Object*>(pair.original);
      void* dst = static_cast<Object*>(pair.copy);
      for (const FieldInfo& field : pair.type->fields) field.copy(src, dst, *this);
    }
  }

 private:
  struct Pair {
    const Component* original;
    Component* copy;
    const TypeInfo* type;
  };

  void CopyComponent(const Component& original, GameObject& owner) {
    const TypeInfo* type = TypeRegistry::Find(original);
    if (!type || !type->isComponent) {
      Log::Error("Instantiate: the component type \"" + original.TypeName() +
                     "\" is not registered, so it was not copied",
                 &original);
      return;
    }
    // The isComponent check above makes this downcast valid. Ownership passes from the factory to
    // the new object; the raw pointer stays for the map and the second pass.
    auto* copy = static_cast<Component*>(type->create().release());
    owner.AddComponent(std::unique_ptr<Component>(copy), type->callbacks);
    copy->setEnabled(original.enabled());
    copies_.emplace(&original, copy);
    components_.push_back({&original, copy, type});
  }

  std::unordered_map<const Object*, Object*> copies_;
  std::vector<Pair> components_;
};

Scene& TargetScene(Transform* parent) {
  return parent ? *parent->gameObject().scene() : Runtime::current().activeScene();
}

// The prototype of the template; a template dropped from the cache is read again.
GameObject* PrototypeOf(const Template& original) {
  if (GameObject* prototype = original.prototype.get()) return prototype;
  if (original.path.empty()) {
    Log::Error("Instantiate: the template is empty");
    return nullptr;
  }
  return Assets::LoadTemplate(original.path).prototype.get();
}

}  // namespace

namespace detail {
GameObject* CloneUnderConstruction(const GameObject& original, Scene& scene, Transform* parent) {
  CloneMap map;
  GameObject* copy = map.CopyTree(original, scene, parent);
  map.CopyFields();
  return copy;
}
}  // namespace detail

GameObject* Instantiate(const Template& original, Transform* parent) {
  GameObject* prototype = PrototypeOf(original);
  return prototype ? Instantiate(prototype, parent, false) : nullptr;
}

GameObject* Instantiate(const Template& original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  GameObject* prototype = PrototypeOf(original);
  return prototype ? Instantiate(prototype, position, rotation, parent) : nullptr;
}

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) {
    Log::Error("Instantiate: the original object is missing");
    return nullptr;
  }
  // The copy starts without a parent, though already in the parent's scene, so that a world
  // placement can be set on a root. With an original at world x 5 and a parent at x 2, both
  // unrotated and unscaled, keeping the world position gives local x 3; otherwise the original's
  // local x is kept.
  GameObject* copy = detail::CloneUnderConstruction(*original, TargetScene(parent), nullptr);
  if (worldPositionStays) {
    // Start from the original's world placement; SetParent below keeps it.
    copy->transform().SetPositionAndRotation(original->transform().position(),
                                             original->transform().rotation());
    copy->transform().setLocalScale(original->transform().lossyScale());
  }
  if (parent) copy->transform().SetParent(parent, worldPositionStays);
  // Last, so that Awake and OnEnable see the final parent and placement.
  copy->EndConstruction();
  return copy;
}

GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  if (!original) {
    Log::Error("Instantiate: the original object is missing");
    return nullptr;
  }
  // The parent is set during the copy here, so position and rotation are then applied in world
  // space, while the scale stays the original's local one.
  GameObject* copy = detail::CloneUnderConstruction(*original, TargetScene(parent), parent);
  copy->transform().SetPositionAndRotation(position, rotation);
  copy->EndConstruction();
  return copy;
}

}  // namespace engine
