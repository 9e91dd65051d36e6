#pragma once
// Publishes a manager in its class's static `instance`. The last one set wins: there is no check
// for an earlier instance.
//
//   static inline ManagerInstance<LevelManager> instance;   // in the manager's class
//   void LevelManager::Awake() { Singleton::SetInstance(this, instance); }
#include <string>
#include <typeinfo>

namespace singleton_detail {
// Logs, once per manager class, that the scene lacks the manager that was just reached for.
void ReportMissing(const std::type_info& manager, bool& reported);
}  // namespace singleton_detail

// A manager's published instance: reads as the pointer it holds (null while the scene has no
// such manager, which callers may test). In a development build, reaching through it while it is
// empty names the missing manager once, instead of leaving a bare crash to guess from.
template <class T>
class ManagerInstance {
 public:
  constexpr ManagerInstance() = default;
  ManagerInstance& operator=(T* manager) {
    manager_ = manager;
    return *this;
  }
  operator T*() const { return manager_; }  // NOLINT: implicit, it stands in for the pointer
  T* get() const { return manager_; }
  T* operator->() const {
#ifdef GAME_DEVTOOLS
    if (!manager_) singleton_detail::ReportMissing(typeid(T), reported_);
#endif
    return manager_;
  }
  T& operator*() const {
    return *operator->();
  }

 private:
  T* manager_ = nullptr;
  static inline bool reported_ = false;
};

class Singleton {
 public:
  // Stores newInstance into instance. A value of another class is a programming error.
  template <class T, class U>
  static void SetInstance(U* newInstance, T*& instance) {
    instance = Checked<T>(newInstance);
  }
  template <class T, class U>
  static void SetInstance(U* newInstance, ManagerInstance<T>& instance) {
    instance = Checked<T>(newInstance);
  }

 private:
  template <class T, class U>
  static T* Checked(U* newInstance) {
    T* typed = dynamic_cast<T*>(newInstance);
    if (newInstance && !typed) throw std::bad_cast();
    return typed;
  }
};
