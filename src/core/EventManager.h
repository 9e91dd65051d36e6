#pragma once
// The game-event bus. Managers and screens raise and listen to game events here instead of
// calling each other to drive a level.
//
// Each event type gets a small index on first use, so finding its listener list is a vector
// access: `Tick` is raised every frame, and the lookup and the pruning pass are its whole cost
// when nobody listens.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Singleton.h"
#include "core/events/IGameEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TraceLine.h"

// The name of an enumeration value in the event trace, found by argument-dependent lookup
// (LevelType's ToString, for example).
template <class E>
const char* EnumValueName(E value) {
  return ToString(value);
}

// What a registration belongs to: a scene object or a component (held by handle, so the engine
// decides when it is destroyed), a plain object (by address, never pruned), or nothing.
class ListenerOwner {
 public:
  ListenerOwner() = default;
  ListenerOwner(std::nullptr_t) {}
  template <class T>
  ListenerOwner(const T* owner) {  // NOLINT: implicit, callers pass `this`
    if (!owner) return;
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      kind_ = Kind::Engine;
      object_ = const_cast<T*>(owner);
    } else {
      kind_ = Kind::Plain;
      plain_ = owner;
      plainType_ = typeid(T).name();
    }
  }

  template <class T>
  ListenerOwner(const engine::Ref<T>& owner) : ListenerOwner(owner.get()) {}

  // Absent, or a scene object or component that has been destroyed.
  bool IsGone() const { return kind_ == Kind::None || (kind_ == Kind::Engine && !object_); }
  // Reference identity.
  bool IsSame(const ListenerOwner& other) const;
  // The text form used in log messages.
  std::string ToString() const;

 private:
  enum class Kind : std::uint8_t { None, Engine, Plain };
  Kind kind_ = Kind::None;
  engine::Ref<engine::Object> object_;
  const void* plain_ = nullptr;
  const char* plainType_ = nullptr;
};

class EventManager : public engine::Component {
  ENGINE_COMPONENT(EventManager)
 public:
  static inline ManagerInstance<EventManager> instance;

  // One registration. Exactly one of the callbacks is set.
  template <class T>
  struct Listener {
    ListenerOwner Owner;
    std::function<void()> CallbackNoData;
    std::function<void(const T&)> CallbackWithData;
  };

  void Awake() override;
  void OnDestroy() override;
  // Raises Events::Core::Tick.
  void Update() override;
  // Drops every listener list.
  void Init();

  template <class T>
  void AddListener(ListenerOwner owner, std::function<void()> callback) {
    Append<T>({std::move(owner), std::move(callback), {}});
  }
  template <class T>
  void AddListener(ListenerOwner owner, std::function<void(const T&)> callback) {
    Append<T>({std::move(owner), {}, std::move(callback)});
  }

  // Raises T without a record, or with one. Listeners run synchronously, in registration order;
  // a listener added during the raise is called in the same raise.
  template <class T>
  void Call() {
    Raise<T>(nullptr);
  }
  template <class T>
  void Call(const T& data) {
    Raise<T>(&data);
  }

  // Removes every registration of that owner from every list.
  void RemoveListeners(const ListenerOwner& owner);

  // Whether T's list exists, and how many registrations it holds (pruned ones included until
  // the next raise of T).
  template <class T>
  bool HasListenerList() const {
    std::size_t index = TypeIndex<T>();
    return index < lists_.size() && lists_[index];
  }
  template <class T>
  std::size_t ListenerCount() const {
    if (!HasListenerList<T>()) return 0;
    return static_cast<const List<T>&>(*lists_[TypeIndex<T>()]).entries.size();
  }

  // Writes one line per raised event to out (null: off), for the game's --trace-events.
  static void SetTrace(std::ostream* out) { trace_ = out; }
  static std::ostream* trace() { return trace_; }
  // Where the trace goes (null: off); other subsystems add their own lines to it, each through an
  // engine::TraceLine so that it is flushed as it is written.
  static std::ostream* TraceStream() { return trace_; }

 private:
  template <class T>
  struct Entry {
    Listener<T> listener;
    bool removed = false;  // taken out during a raise; erased once the raise is over
  };
  struct ListBase {
    virtual ~ListBase() = default;
    virtual void RemoveOwner(const ListenerOwner& owner) = 0;
  };
  // Entries are held by pointer so that a listener added during a raise cannot move the one
  // that is running.
  template <class T>
  struct List : ListBase {
    std::vector<std::unique_ptr<Entry<T>>> entries;
    int raising = 0;
    bool hasRemoved = false;

    template <class Predicate>
    void RemoveWhere(Predicate&& predicate) {
      for (std::size_t i = entries.size(); i-- > 0;) {
        Entry<T>& entry = *entries[i];
        if (entry.removed || !predicate(entry.listener)) continue;
        if (raising > 0) {
          entry.removed = true;
          hasRemoved = true;
        } else {
          entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
    }
    void RemoveOwner(const ListenerOwner& owner) override {
      RemoveWhere([&](const Listener<T>& l) { return l.Owner.IsSame(owner); });
    }
    void EraseRemoved() {
      std::erase_if(entries, [](const auto& entry) { return entry->removed; });
      hasRemoved = false;
    }
  };

  // Writes one event line: "event <name>" and " field=value" per payload field.
  class TraceWriter {
   public:
    TraceWriter(std::ostream& out, const char* eventName);
    template <class V>
    void operator()(const char* field, const V& value) {
      Field(field);
      if constexpr (std::is_enum_v<V>) {
        line_ << EnumValueName(value);
      } else {
        Value(value);
      }
    }

   private:
    void Field(const char* name);
    void Value(int value);
    void Value(bool value);
    void Value(float value);
    void Value(const std::string& value);
    void Value(const engine::Vec3& value);
    engine::TraceLine line_;
  };

  static std::size_t NextTypeIndex();
  template <class T>
  static std::size_t TypeIndex() {
    static const std::size_t index = NextTypeIndex();
    return index;
  }

  template <class T>
  List<T>& ListOf() {
    std::size_t index = TypeIndex<T>();
    if (index >= lists_.size()) lists_.resize(index + 1);
    std::unique_ptr<ListBase>& slot = lists_[index];
    if (!slot) slot = std::make_unique<List<T>>();
    return static_cast<List<T>&>(*slot);
  }

  template <class T>
  void Append(Listener<T> listener) {
    ListOf<T>().entries.push_back(std::make_unique<Entry<T>>(Entry<T>{std::move(listener)}));
  }

  template <class T>
  void Raise(const T* data) {
    static_assert(std::is_base_of_v<IGameEvent, T>, "events derive from IGameEvent");
    if (trace_) [[unlikely]] {
      Trace(data);
    }
    List<T>& list = ListOf<T>();
    list.RemoveWhere([](const Listener<T>& l) { return l.Owner.IsGone(); });
    if (list.entries.empty()) return;
    ++list.raising;
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
      Entry<T>& entry = *list.entries[i];
      if (!entry.removed) Dispatch(entry.listener, data);
    }
    if (--list.raising == 0 && list.hasRemoved) list.EraseRemoved();
  }

  template <class T>
  void Dispatch(const Listener<T>& listener, const T* data) {
    if (!data && listener.CallbackWithData) {
      LogMissingData(T::kName, listener.Owner);
      return;
    }
    try {
      if (listener.CallbackWithData) {
        listener.CallbackWithData(*data);
      } else {
        listener.CallbackNoData();
      }
    } catch (...) {
      LogListenerError();
    }
  }

  template <class T>
  static void Trace(const T* data) {
    if constexpr (T::kTraced) {
      TraceWriter line(*trace_, T::kName);
      if (data) data->Visit(line);
    }
  }

  void LogMissingData(const char* eventName, const ListenerOwner& owner) const;
  // Logs the exception being handled.
  void LogListenerError() const;

  std::vector<std::unique_ptr<ListBase>> lists_;
  static inline std::ostream* trace_ = nullptr;
};
