/*
 * Lends out debug objects and takes them back once their time is over. Take moves an object from
 * the free list to the listed items, and Update hides the expired ones and moves them back. Expiry
 * for single-frame items rests on a counter that CountFrames advances at the end of each frame.
 */
#include "devtools/DebugItemPool.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(DebugItemPool)

void DebugItemPool::Start() {
  StartRoutine(CountFrames());
}

engine::Routine DebugItemPool::CountFrames() {
  while (true) {
    co_await engine::EndOfFrame{};
    ++frameCounter_;
    lastCheckedAliveIndex_ = -1;
  }
}

bool DebugItemPool::IsDead(const ItemTime& item) const {
  if (!item.item) return true;
  // An item drawn at count 7 lives while the counter is 7 and is dead at 8; a negative duration
  // acts like 0.
  if (item.duration <= 0) return frameCounter_ > item.startFrame;
  return engine::Time::realtimeSinceStartup() >= item.startTime + item.duration;
}

engine::GameObject* DebugItemPool::FindDead() {
  for (int i = lastCheckedAliveIndex_ + 1; i < static_cast<int>(items_.size()); ++i) {
    lastCheckedAliveIndex_ = i;
    if (!IsDead(items_[static_cast<std::size_t>(i)])) continue;
    engine::GameObject* dead = items_[static_cast<std::size_t>(i)].item.get();
    items_.erase(items_.begin() + i);
    // The erase moved the next item into slot i, so the search must resume there and not one
    // further.
    lastCheckedAliveIndex_ = i - 1;
    if (dead) return dead;
  }
  return nullptr;
}

engine::GameObject& DebugItemPool::Take(float duration) {
  while (!pool_.empty() && !pool_.front()) pool_.erase(pool_.begin());
  if (pool_.empty()) {
    engine::GameObject* item = FindDead();
    if (!item) {
      item = create(*gameObject());
      ++created_;
    }
    pool_.push_back(item);
  }
  engine::GameObject* item = pool_.front().get();
  pool_.erase(pool_.begin());
  item->SetActive(true);
  items_.push_back({item, frameCounter_, duration, engine::Time::realtimeSinceStartup()});
  return *item;
}

void DebugItemPool::Update() {
  std::erase_if(items_, [this](const ItemTime& item) {
    if (!IsDead(item)) return false;
    if (engine::GameObject* object = item.item.get()) {
      object->SetActive(false);
      pool_.push_back(item.item);
    }
    return true;
  });
}
