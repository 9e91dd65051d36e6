#pragma once
// The frame loop. One Runtime exists at a time (tests make one per case); it owns the scenes,
// the time, the routine scheduler and the per-frame lists of components.
//
// One frame (Step):
//   1. time advances; finished asynchronous jobs deliver their completions
//   2. systems: BeginFrame (input)
//   3. fixed steps at Time::fixedDeltaTime on scaled time: pending Starts, FixedUpdate, systems'
//      FixedStep (the physics step and its contact callbacks), fixed-update routines
//   4. pending Starts, Update
//   5. resumed routines
//   6. LateUpdate
//   7. systems: AfterLateUpdate (tweens), then Render
//   8. end-of-frame routines
//   9. destruction of what was destroyed during the frame
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class Component;
class GameObject;
class Object;
class RoutineScheduler;

// A module of the engine that plugs into the frame (physics, rendering, tweens, UI, input).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void AfterLateUpdate() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // Ordering within a phase: lower first.
  virtual int order() const { return 0; }
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();
  static bool exists();

  // Runs one frame whose unscaled length is frameSeconds.
  void Step(float frameSeconds);
  // Runs frames of the given length.
  void StepFrames(int frames, float frameSeconds = 1.0f / 60.0f);
  // When the frame under way began, on the steady clock (for measuring where a frame goes).
  std::chrono::steady_clock::time_point stepStart() const { return stepStart_; }

  // Systems are not owned; each removes itself before it dies.
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);
  template <class T>
  T* FindSystem() const {
    for (EngineSystem* s : systems_) {
      if (auto* t = dynamic_cast<T*>(s)) return t;
    }
    return nullptr;
  }

  // Scenes. The active scene receives new objects; the persistent scene holds objects marked
  // to survive a change of scene; the template scene holds inactive prototypes.
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  Scene& templateScene() { return *templates_; }
  Scene& CreateScene(const std::string& name);
  void SetActiveScene(Scene& scene);
  // Destroys every object of the scene now (with their callbacks) and removes it.
  void UnloadScene(Scene& scene);
  std::vector<Scene*> loadedScenes() const;
  Scene* FindScene(const std::string& name) const;

  RoutineScheduler& routines() { return *routines_; }

  // Destruction at the end of the frame.
  void RequestDestroy(Object& object, float delaySeconds);
  // Application lifecycle, delivered to every live component.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }
  void NotifyQuit();
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Bookkeeping used by GameObject and Component.
  void OnComponentLive(Component& component);
  void OnComponentDead(Component& component);
  void RemoveFromFrameLists(Component& component);

  int frameListSize(int list) const { return static_cast<int>(lists_[list].size()); }

 private:
  void QueueStart(Component& component);
  void RunStarts();
  void RunList(int list, void (Component::*callback)());
  void CompactLists();
  void DestroyQueued();
  void DestroyNow(Object& object);
  void ForEachLiveComponent(const std::function<void(Component&)>& fn);

  static Runtime* current_;
  std::vector<EngineSystem*> systems_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  Scene* templates_ = nullptr;
  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<Component*> lists_[3];  // FixedUpdate, Update, LateUpdate; null = removed
  bool listsDirty_ = false;
  std::vector<Ref<Component>> pendingStarts_;
  struct PendingDestroy;
  std::vector<PendingDestroy> destroyQueue_;
  bool paused_ = false;
  bool quitRequested_ = false;
  std::chrono::steady_clock::time_point stepStart_{};
};

}  // namespace engine
