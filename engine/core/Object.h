#pragma once
// Base of everything a handle can point at (scene objects and components), and the handle itself.
//
// Every live object owns a slot in one table; a handle is the slot's index and generation.
// Destroying an object bumps the generation, so every handle to it reads as empty from then on,
// and a reused slot never answers to an old handle.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Declares an object type's name, for the log and the type registry.
#define ENGINE_OBJECT_TYPE(Class)                  \
 public:                                           \
  static constexpr const char* kTypeName = #Class; \
  std::string TypeName() const override {          \
    return kTypeName;                              \
  }                                                \
                                                   \
 private:

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // True once Destroy was called; the object still lives until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  // The text form used in log messages: "Name (TypeName)".
  virtual std::string ToString() const;
  virtual std::string TypeName() const { return "Object"; }

  std::uint32_t slotIndex() const { return slot_; }
  std::uint32_t slotGeneration() const;

 protected:
  friend void MarkDestroyRequested(Object& object);
  std::string name_;

 private:
  std::uint32_t slot_;
  bool destroyRequested_ = false;
};

void MarkDestroyRequested(Object& object);

// The slot table behind the handles. Slot 0 is never used, so a default handle is empty.
class ObjectTable {
 public:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
  };

  static std::uint32_t Acquire(Object* object);
  static void Release(std::uint32_t index);
  static const Slot& At(std::uint32_t index) { return slots()[index]; }
  static std::size_t LiveCount();

 private:
  // Inline: every handle's read comes through here, thousands of times a frame.
  static std::vector<Slot>& slots() {
    static std::vector<Slot> table(1);  // slot 0 stays empty
    return table;
  }
};

inline std::uint32_t Object::slotGeneration() const {
  return ObjectTable::At(slot_).generation;
}

// A handle to an object that reads as empty once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit on purpose, handles stand in for pointers
    if (object) {
      index_ = object->slotIndex();
      generation_ = object->slotGeneration();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    const ObjectTable::Slot& slot = ObjectTable::At(index_);
    return slot.generation == generation_ ? static_cast<T*>(slot.object) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const {
    return index_ == other.index_ && generation_ == other.generation_;
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  // A handle of another type to the same object, empty when the object is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  std::uint32_t index() const { return index_; }

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
