#pragma once
// What the gem and the key props share: a pooled pickup with a child "Model" that the leader
// collects by walking into it. Collecting hides the model, plays the child "CollectEffect" when
// there is one, and returns the prop to its pool a moment later (or just hides it when it was
// placed in the level rather than taken from a pool).
#include "core/ReusableObject.h"
#include "game/GameplayTypes.h"

class PropPickup : public ReusableObject {
 public:
  static constexpr float RECYCLE_DELAY = 1.0f;

  bool collected() const { return collected_; }
  void OnTriggerEnter(engine::Collider& other) override;
  void OnRecycle() override;

 protected:
  // Raises the pickup's event (gems or keys).
  virtual void OnCollected() = 0;
  engine::GameObject* Model() const;
  engine::GameObject* CollectEffect() const;
  void ResetPickup();

 private:
  engine::Routine ReturnLater();
  bool collected_ = false;
};
