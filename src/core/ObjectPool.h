#pragma once
// Inactive copies of templates kept for reuse, so that short-lived objects (gems, keys, effects)
// are not created and destroyed over and over. Idle copies are inactive children of the pool;
// a pool of the start-up scene is filled as a loading step named after its concrete class, one
// that appears after the loading queue has run is filled at once.
#include <map>
#include <string>
#include <vector>

#include "core/PooledTemplate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ReusableObject;

class ObjectPool : public engine::Component {
  ENGINE_COMPONENT(ObjectPool)
 public:
  struct DelayedRecycle {
    engine::Ref<engine::GameObject> target;
    float timer = 0;
    bool realtime = false;
  };

  std::vector<PooledTemplate> pooledTemplates;

  // Takes an idle copy (or makes one) and puts it under parent in the parent's local frame.
  engine::GameObject* GetObject(engine::GameObject* templateObject, engine::Transform* parent);
  engine::GameObject* GetObject(const std::string& id, engine::Transform* parent);
  void Recycle(engine::GameObject* usedObject);
  // Returns it after delay seconds of game time, or of unscaled time when realtime.
  void Recycle(engine::GameObject* target, float delay, bool realtime);
  const PooledTemplate* GetPooledTemplate(int index) const;
  // How many idle copies of the template the pool holds.
  std::size_t IdleCount(engine::GameObject* templateObject) const;

  // Called at the start of the pool's loading step.
  virtual void Init() {}

  static void Reflect(engine::Fields<ObjectPool>& f);
  void Start() override;
  void Update() override;

 private:
  using IdleList = std::vector<engine::Ref<engine::GameObject>>;

  void InitPool();
  void Fill(const PooledTemplate& pooled);
  engine::GameObject* GetFromPool(engine::GameObject* templateObject, IdleList* idle);
  engine::GameObject* Create(engine::GameObject* templateObject);
  engine::GameObject* Attach(engine::GameObject* object, engine::Transform* parent);
  void RegisterId(const std::string& id, engine::GameObject* templateObject);

  std::map<engine::GameObject*, IdleList> poolByObject;
  std::map<std::string, engine::GameObject*> idToTemplate;  // the id's list is poolByObject's
  std::vector<DelayedRecycle> delayedRecycles;
};
