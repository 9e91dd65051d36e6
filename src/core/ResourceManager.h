#pragma once
// Start-up work and deferred run-time work.
//
// The loading queue holds named start-up steps, each optionally waiting for other steps by name;
// it is run once, one step per turn with two end-of-frame waits between turns, so the loading
// screen keeps animating. The run-time queue runs deferred actions one at a time during play and
// is emptied at every restart of the game scene.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Component.h"

class ResourceManager : public engine::Component {
  ENGINE_COMPONENT(ResourceManager)
 public:
  using Action = std::function<void()>;
  using Dependencies = std::optional<std::vector<std::string>>;

  static constexpr int LOADING_QUEUE_BATCH_SIZE = 1;
  static constexpr int LOADING_QUEUE_UPDATE_INTERVAL_FRAMES = 2;
  static constexpr int RUNTIME_QUEUE_UPDATE_INTERVAL_FRAMES = 2;
  // Logged when steps remain but none can run.
  static constexpr const char* LOOP_DEPENDENCIES_ERROR = "Loop dependecies detected!";

  static inline ManagerInstance<ResourceManager> instance;

  void AddToLoadingQueue(Action action, std::string name, bool highPriority = false);
  // A high-priority step goes to the front of the queue, any other to its end.
  void AddToLoadingQueue(Action action, std::string name, Dependencies dependencies,
                         bool highPriority = false);
  // Starts running the queue; the first step runs before this returns.
  void ProcessLoadingQueue();
  bool IsLoadingDone() const { return loadingDone; }
  float GetLoadingProgress() const;
  int GetLoadingStepsFinished() const { return loadingStepsFinished; }
  const std::vector<std::string>& GetLoadingNames() const { return loadingNames; }

  void AddToRuntimeQueue(Action action);
  std::size_t GetRuntimeQueueLength() const { return runtimeQueue.size(); }
  static int GetLoadingUpdateIntervalFrameCount() { return LOADING_QUEUE_UPDATE_INTERVAL_FRAMES; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // A restart drops the pending run-time actions of the level that ends.
  void OnEnd();

 private:
  engine::Routine LoadingRoutine();
  engine::Routine RuntimeRoutine();
  // The index of the first step whose dependencies have all run, or none.
  std::optional<std::size_t> FindRunnableStep() const;
  void RunStep(std::size_t index);
  void RemoveStep(std::size_t index);
  void GiveUpOnBlockedSteps();

  std::vector<Action> loadingQueue;
  std::vector<std::string> loadingNames;
  std::vector<Dependencies> loadingDependencies;
  std::vector<Action> runtimeQueue;
  bool loadingDone = false;
  int loadingStepCount = 0;
  int loadingStepsFinished = 0;
};
