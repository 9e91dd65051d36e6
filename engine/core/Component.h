#pragma once
// Components: the behaviour attached to scene objects, and the callbacks the runtime gives them.
//
// Order of one frame (see Runtime): input, fixed steps (FixedUpdate, physics step, contact
// callbacks), Update, resumed routines, LateUpdate, tweens, render, end-of-frame routines,
// destruction. Awake runs when the component first finds its object active, OnEnable/OnDisable
// whenever it becomes active-and-enabled or stops being so, Start once before its first
// FixedUpdate or Update. A component of an inactive object gets no callbacks until activated.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Declares the component's type name for the log and the type registry.
#define ENGINE_COMPONENT(Class) ENGINE_OBJECT_TYPE(Class)

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& tag() const;
  std::string ToString() const override;

  // Behaviour switch; a disabled component keeps its state but gets no frame callbacks.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;

  // Routines: run at once until their first wait, then resumed by the runtime each frame.
  // They end with this component's destruction or its object's deactivation.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

  // Which of the frequent callbacks the concrete type overrides. Only those components are put
  // on the runtime's per-frame lists or given a contact, so idle ones cost nothing per frame and
  // a crowd's contacts reach only the scripts that handle them.
  enum Callbacks : std::uint16_t {
    kFixedUpdate = 1 << 0,
    kUpdate = 1 << 1,
    kLateUpdate = 1 << 2,
    kTriggerEnter = 1 << 3,
    kTriggerStay = 1 << 4,
    kTriggerExit = 1 << 5,
    kCollisionEnter = 1 << 6,
    kCollisionStay = 1 << 7,
    kCollisionExit = 1 << 8,
  };
  template <class T>
  static constexpr std::uint16_t CallbacksOf();
  bool Overrides(std::uint16_t callbacks) const { return (callbacks_ & callbacks) != 0; }

 private:
  friend class GameObject;
  friend class Runtime;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // active in hierarchy and enabled, OnEnable delivered
  bool started_ = false;
  bool startQueued_ = false;
  std::uint16_t callbacks_ = 0;
  std::int32_t listIndex_[3] = {-1, -1, -1};  // positions on the runtime's frame lists
};

template <class T>
constexpr std::uint16_t Component::CallbacksOf() {
  using Frame = void (Component::*)();
  using Trigger = void (Component::*)(Collider&);
  using Contact = void (Component::*)(const Collision&);
  std::uint16_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Frame>) mask |= kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), Frame>) mask |= kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Frame>) mask |= kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Trigger>) mask |= kTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), Trigger>) mask |= kTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), Trigger>) mask |= kTriggerExit;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), Contact>) mask |= kCollisionEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), Contact>) mask |= kCollisionStay;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), Contact>) mask |= kCollisionExit;
  return mask;
}

}  // namespace engine
