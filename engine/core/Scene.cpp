#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() {
  // Objects first: their components may still talk to the scene's extensions.
  roots_.clear();
  while (!objects_.empty()) objects_.pop_back();
  extensions_.clear();
}

int Scene::RootIndexOf(const GameObject& object) const {
  auto it = std::find(roots_.begin(), roots_.end(), &object);
  return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
  std::size_t index = object.sceneIndex_;
  std::unique_ptr<GameObject> owned = std::move(objects_[index]);
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->sceneIndex_ = index;
  }
  objects_.pop_back();
  return owned;
}

void Scene::AddRoot(GameObject& object) {
  roots_.push_back(&object);
}

void Scene::RemoveRoot(GameObject& object) {
  // From the back: objects built in pieces are made as roots and moved under their parent at once.
  auto it = std::find(roots_.rbegin(), roots_.rend(), &object);
  if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

}  // namespace engine
