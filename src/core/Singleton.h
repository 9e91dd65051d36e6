#pragma once
// Publishes a manager in its class's static `instance`. The last one set wins: there is no check
// for an earlier instance.
#include <typeinfo>

class Singleton {
 public:
  // Stores newInstance into instance. A value of another class is a programming error.
  template <class T, class U>
  static void SetInstance(U* newInstance, T*& instance) {
    T* typed = dynamic_cast<T*>(newInstance);
    if (newInstance && !typed) throw std::bad_cast();
    instance = typed;
  }
};
