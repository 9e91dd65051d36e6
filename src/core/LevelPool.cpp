/*
 * Publishes the pool and turns a template index into a pooled copy under the given parent, or null
 * for an unknown index.
 */
#include "core/LevelPool.h"

#include "core/Singleton.h"

void LevelPool::Awake() {
  Singleton::SetInstance(this, instance);
}

void LevelPool::OnDestroy() {
  if (instance == this) instance = nullptr;
}

engine::GameObject* LevelPool::Get(int index, engine::Transform* parent) {
  const PooledTemplate* pooled = GetPooledTemplate(index);
  return pooled ? GetObject(pooled->templateObject.prototype.get(), parent) : nullptr;
}

ENGINE_REGISTER_COMPONENT(LevelPool)
