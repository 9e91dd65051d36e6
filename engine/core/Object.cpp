/*
 * Gives every object a table slot for its lifetime, which is how handles detect that their object
 * is gone. The constructor acquires the slot and the destructor releases it for reuse.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
std::vector<std::uint32_t>& FreeSlots() {
  static std::vector<std::uint32_t> free;
  return free;
}
std::size_t& LiveObjects() {
  static std::size_t live = 0;
  return live;
}
}  // namespace

std::uint32_t ObjectTable::Acquire(Object* object) {
  auto& table = slots();
  auto& free = FreeSlots();
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(table.size());
    table.push_back({nullptr, 0});
  }
  table[index].object = object;
  // A fresh slot goes to 1, its release makes 2 and its reuse 3, so a handle holding 1 stays
  // empty.
  table[index].generation += 1;
  ++LiveObjects();
  return index;
}

void ObjectTable::Release(std::uint32_t index) {
  auto& slot = slots()[index];
  slot.object = nullptr;
  slot.generation += 1;  // every handle to the old object now reads as empty
  FreeSlots().push_back(index);
  --LiveObjects();
}

std::size_t ObjectTable::LiveCount() {
  return LiveObjects();
}

Object::Object() : slot_(ObjectTable::Acquire(this)) {}

Object::~Object() {
  ObjectTable::Release(slot_);
}

std::string Object::ToString() const {
  return name_ + " (" + TypeName() + ")";
}

// Only sets the flag; nothing is freed here.
void MarkDestroyRequested(Object& object) {
  object.destroyRequested_ = true;
}

}  // namespace engine
