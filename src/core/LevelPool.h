/*
 * Hands out gems and keys by turning each request into a fixed index into the reflected template
 * list, so the order of that list decides which object comes back.
 */
#pragma once
// The game's object pool: the gem template first, the key template second.
#include "core/ObjectPool.h"
#include "core/Singleton.h"

class LevelPool : public ObjectPool {
  ENGINE_COMPONENT(LevelPool)
 public:
  static constexpr int GEM_TEMPLATE_INDEX = 0;
  static constexpr int KEY_TEMPLATE_INDEX = 1;

  static inline ManagerInstance<LevelPool> instance;

  engine::GameObject* GetGem(engine::Transform* parent) { return Get(GEM_TEMPLATE_INDEX, parent); }
  engine::GameObject* GetKey(engine::Transform* parent) { return Get(KEY_TEMPLATE_INDEX, parent); }

  static void Reflect(engine::Fields<LevelPool>& f) {
    // The member belongs to ObjectPool, so its pointer is cast to the LevelPool member type.
    f.Add("pooledTemplates",
          static_cast<std::vector<PooledTemplate> LevelPool::*>(&ObjectPool::pooledTemplates));
  }
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::GameObject* Get(int index, engine::Transform* parent);
};
