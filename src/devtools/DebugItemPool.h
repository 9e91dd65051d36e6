#pragma once
// Pooled world-space debug items (lines, texts) under the "Debug" object: a drawn item lives for
// its duration and then goes back to the pool, so that drawing every frame creates nothing once
// the pool has grown. A duration of 0 keeps an item for the frame it was drawn in; a positive
// one until that many seconds of real time have passed.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class DebugItemPool : public engine::Component {
  ENGINE_COMPONENT(DebugItemPool)
 public:
  struct ItemTime {
    engine::Ref<engine::GameObject> item;
    std::int64_t startFrame = 0;
    float duration = 0;
    double startTime = 0;
  };

  // Makes a new item under the debug parent, inactive.
  std::function<engine::GameObject*(engine::GameObject& parent)> create;

  // An active item for duration seconds: a free one, else a dead one still listed, else new.
  engine::GameObject& Take(float duration);
  void Update() override;
  void Start() override;

  std::size_t activeCount() const { return items_.size(); }
  std::size_t freeCount() const { return pool_.size(); }
  std::size_t createdCount() const { return created_; }

 private:
  bool IsDead(const ItemTime& item) const;
  // Removes and returns the first dead item, resuming where the last search of this frame
  // stopped.
  engine::GameObject* FindDead();
  engine::Routine CountFrames();

  std::vector<ItemTime> items_;
  std::vector<engine::Ref<engine::GameObject>> pool_;
  std::int64_t frameCounter_ = 0;
  int lastCheckedAliveIndex_ = -1;
  std::size_t created_ = 0;
};
