/*
 * Builds scene objects, switches their components on and off with the tree's active state, and
 * finds objects by name, path or tag. An object counts as active when its own switch is on, its
 * parent is active and its construction has ended; RefreshActiveInHierarchy works this out and
 * passes it down the tree. Scenes own the objects, so changes of parent or scene must keep both
 * the ownership and the list of roots in step.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : transform_(*this), scene_(scene) {
  name_ = std::move(name);
}

GameObject::~GameObject() {
  // Components go first, in reverse order of addition, while the object is still whole.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
  GameObject* object = BeginConstruction(std::move(name), scene);
  object->EndConstruction();
  return object;
}

// Leaves the object inactive until EndConstruction, so components and children can be added
// without Awake running on a half-built tree. A null scene means the active one.
GameObject* GameObject::BeginConstruction(std::string name, Scene* scene) {
  if (!scene) scene = &Runtime::current().activeScene();
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
  GameObject* object = owned.get();
  object->constructing_ = true;
  object->activeInHierarchy_ = false;
  scene->Adopt(std::move(owned));
  scene->AddRoot(*object);
  return object;
}

void GameObject::EndConstruction() {
  constructing_ = false;
  for (Transform* child : transform_.children()) {
    if (child->gameObject().constructing_) child->gameObject().EndConstruction();
  }
  // Parents before children, as the tree was built; only the top call activates.
  if (!transform_.parent() || !transform_.parent()->gameObject().constructing_) {
    // Children ended by the loop above get here too, as this object's flag is already cleared.
    // Their parent is still inactive, so their refresh returns at once and the top object's
    // refresh activates the tree.
    RefreshActiveInHierarchy();
  }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, std::uint16_t callbacks) {
  Component* added = component.get();
  added->gameObject_ = this;
  added->callbacks_ = callbacks;
  components_.push_back(std::move(component));
  // On an inactive or unfinished object the component just waits; ActivateComponents wakes it
  // later.
  if (!constructing_ && activeInHierarchy_) {
    // Set before the call, so that an Awake which switches the object off and on again isn't run
    // twice.
    added->awoken_ = true;
    added->Awake();
    if (added->enabled_ && !added->destroyRequested() && activeInHierarchy_) {
      Runtime::current().OnComponentLive(*added);
    }
  }
  return added;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  Transform* parent = transform_.parent();
  bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_) && !constructing_;
  if (now == activeInHierarchy_ && !now) {
    return;  // stays inactive: nothing below changes
  }
  bool was = activeInHierarchy_;
  // Stored before any callback runs, so callbacks and the children's refresh see the new state.
  activeInHierarchy_ = now;
  if (now) {
    // Also reached when the object was active already, for instance after a move between active
    // parents; awoken_ and live_ keep that pass from repeating what was done.
    ActivateComponents();
  } else if (was) {
    DeactivateComponents();
  }
  // Copy: callbacks may re-parent children.
  auto children = transform_.children();
  for (Transform* child : children) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::ActivateComponents() {
  Runtime& runtime = Runtime::current();
  // Index loop: Awake may add components.
  for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component* c = components_[i].get();
    if (c->destroyRequested()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->live_ && activeInHierarchy_) runtime.OnComponentLive(*c);
  }
}

void GameObject::DeactivateComponents() {
  Runtime& runtime = Runtime::current();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Routines end even on components that aren't live, since a disabled one may still have some
    // running.
    c->StopAllRoutines();
    if (c->live_) runtime.OnComponentDead(*c);
  }
}

// Called with the new parent already in place, so wasRoot has to carry the earlier state. The root
// lists are updated first, while scene_ still names the old scene.
void GameObject::OnParentChanged(bool wasRoot) {
  bool isRoot = transform_.parent() == nullptr;
  if (wasRoot && !isRoot) scene_->RemoveRoot(*this);
  if (!wasRoot && isRoot) scene_->AddRoot(*this);
  if (!isRoot) {
    Scene* parentScene = transform_.parent()->gameObject().scene_;
    if (parentScene != scene_)
      SetSceneRecursive(parentScene);  // a child lives in its parent's scene
  }
  if (!constructing_) RefreshActiveInHierarchy();
}

void GameObject::SetSceneRecursive(Scene* scene) {
  if (scene_ != scene) {
    // Ownership passes through this local pointer, which keeps the object alive between the two
    // scenes.
    std::unique_ptr<GameObject> owned = scene_->Release(*this);
    scene_ = scene;
    scene->Adopt(std::move(owned));
  }
  for (Transform* child : transform_.children()) child->gameObject().SetSceneRecursive(scene);
}

void GameObject::MoveToScene(Scene& scene) {
  if (&scene == scene_) return;
  // Only roots stand on a scene's root list, so a child is detached before it is taken off the old
  // list and put on the new one.
  if (transform_.parent()) transform_.SetParent(nullptr, true);
  scene_->RemoveRoot(*this);
  SetSceneRecursive(&scene);
  scene.AddRoot(*this);
}

namespace {

// Searches depth first, a parent before its children. An inactive object hides its whole subtree,
// even from a matching name below it.
GameObject* FindInTree(GameObject& object, const auto& match) {
  if (!object.activeInHierarchy()) return nullptr;
  if (match(object)) return &object;
  for (Transform* child : object.transform().children()) {
    if (GameObject* found = FindInTree(child->gameObject(), match)) return found;
  }
  return nullptr;
}

template <class Fn>
GameObject* FindInScenes(const Fn& match) {
  for (Scene* scene : Runtime::current().loadedScenes()) {
    for (GameObject* root : scene->rootObjects()) {
      if (GameObject* found = FindInTree(*root, match)) return found;
    }
  }
  return nullptr;
}

void CollectInTree(GameObject& object, std::string_view tag, std::vector<GameObject*>& out) {
  if (!object.activeInHierarchy()) return;
  if (object.CompareTag(tag)) out.push_back(&object);
  for (Transform* child : object.transform().children())
    CollectInTree(child->gameObject(), tag, out);
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    return FindInScenes([&](GameObject& o) { return o.name() == nameOrPath; });
  }
  // A path: the first step names a root object.
  std::string_view rootName = nameOrPath.substr(0, slash);
  for (Scene* scene : Runtime::current().loadedScenes()) {
    for (GameObject* root : scene->rootObjects()) {
      if (root->name() != rootName || !root->activeInHierarchy()) continue;
      // For "World/Door/Handle" the root is "World" and its transform looks up "Door/Handle". A
      // miss or an inactive target moves on to the next root, as several may share a name.
      if (Transform* t = root->transform().Find(nameOrPath.substr(slash + 1))) {
        if (t->gameObject().activeInHierarchy()) return &t->gameObject();
      }
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  return FindInScenes([&](GameObject& o) { return o.CompareTag(tag); });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  for (Scene* scene : Runtime::current().loadedScenes()) {
    for (GameObject* root : scene->rootObjects()) CollectInTree(*root, tag, found);
  }
  return found;
}

void detail::CastCache::Add(const std::type_info* type, std::ptrdiff_t offset) {
  // Keeps the table at most half full: 16 slots hold 8 types, and the ninth doubles them to 32.
  // Entries are added afresh because their places depend on the table's size.
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.type) Add(slot.type, slot.offset);
    }
  }
  // Steps past taken slots and wraps round, from 15 to 0 in a table of 16. The mask needs a
  // power-of-two size, and the free half guarantees that the search ends.
  std::size_t i = SlotOf(type);
  while (slots_[i].type) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = {type, offset};
  ++used_;
}

void Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  Runtime::current().RequestDestroy(*object, delaySeconds);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = &object->transform().root()->gameObject();
  if (root != object) {
    Log::Warning("DontDestroyOnLoad only works for root objects; moving its root", object);
  }
  // The whole tree moves with its root, so siblings of the given object persist as well.
  root->MoveToScene(Runtime::current().persistentScene());
}

}  // namespace engine
