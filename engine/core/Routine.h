#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Spawner::Run() {
//     co_await WaitForSeconds{2};          // scaled time
//     co_await WaitForSecondsRealtime{1};  // unscaled time, runs while the time scale is 0
//     co_await NextFrame{};
//     co_await WaitUntil{[this] { return ready; }};
//     co_await Blink();                    // starts a nested routine and waits for its end
//   }
//   StartRoutine(Run());
//
// A routine runs at once up to its first wait. The runtime resumes it, at the earliest, in the
// next frame's routine phase (end-of-frame waits: in this frame's end-of-frame phase). It ends
// when its owner is destroyed or deactivated, or when stopped; an exception inside it is logged
// and ends that routine only.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
struct JobState;

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitForFixedUpdate {};
// g++ 12 may destroy a temporary of a co_await expression twice. So a condition wait keeps its
// condition on the heap behind a plain pointer that the awaiting routine takes over, and a
// condition that captures anything by copy must be a named lambda before it is awaited:
//   auto ready = [name] { ... };
//   co_await WaitUntil{ready};
struct WaitUntil {
  template <class F>
  explicit WaitUntil(const F& f) : condition(new std::function<bool()>(f)) {}
  std::function<bool()>* condition;
};
struct WaitWhile {
  template <class F>
  explicit WaitWhile(const F& f) : condition(new std::function<bool()>(f)) {}
  std::function<bool()>* condition;
};

// Identifies a started routine; empty once it has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(std::uint32_t index, std::uint32_t generation)
      : index_(index), generation_(generation) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  std::uint32_t index() const { return index_; }
  std::uint32_t generation() const { return generation_; }
  bool operator==(const RoutineHandle&) const = default;

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

enum class WaitKind : std::uint8_t {
  None,
  ScaledTime,
  RealTime,
  NextFrame,
  EndOfFrame,
  FixedUpdate,
  Until,
  While,
  Routine,
  Job
};

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;  // time to reach for the timed waits
  std::function<bool()> condition;
  RoutineHandle routine;
  std::shared_ptr<JobState> job;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::exception_ptr error;
    Component* owner = nullptr;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(EndOfFrame);
    std::suspend_always await_transform(WaitForFixedUpdate);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(RoutineHandle handle);
    std::suspend_always await_transform(Routine nested);
    std::suspend_always await_transform(const std::shared_ptr<JobState>& job);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

}  // namespace engine
