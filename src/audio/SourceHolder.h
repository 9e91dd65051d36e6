#pragma once
// The child object that holds a sound manager's audio sources: the one the scene already has
// under that name, else a new one.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

inline engine::GameObject& SourceHolder(engine::Component& manager, const char* name) {
  if (engine::Transform* found = manager.transform().Find(name)) return found->gameObject();
  engine::GameObject* made = engine::GameObject::Create(name, manager.gameObject()->scene());
  made->transform().SetParent(&manager.transform());
  return *made;
}
