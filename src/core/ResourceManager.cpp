/*
 * Runs queued start-up steps in one coroutine and deferred play-time actions in another, both
 * through a guard that turns exceptions into text, so a throwing action does not end its loop. A
 * loading step is spread over three parallel vectors at one index, and its name staying in the
 * list is what holds back the steps that depend on it. The loading coroutine empties these
 * vectors, then waits for the cloud-save provider if there is one, and only then reports that
 * loading is done.
 */
#include "core/ResourceManager.h"

#include <algorithm>
#include <exception>

#include "core/CloudSaveManagerBase.h"
#include "core/EventManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

using engine::EndOfFrame;
using engine::Log;
using engine::Routine;

namespace {

// Runs an action of either queue; returns the error text when it threw.
std::optional<std::string> RunGuarded(const ResourceManager::Action& action) {
  try {
    // An empty action is skipped and counts as a success.
    if (action) action();
  } catch (const std::exception& e) {
    return std::string(e.what());
  } catch (...) {
    return std::string("unknown error");
  }
  return std::nullopt;
}

}  // namespace

void ResourceManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void ResourceManager::Start() {
  StartRoutine(RuntimeRoutine());
  EventManager::instance->AddListener<Events::Core::End>(this, [this] { OnEnd(); });
}

void ResourceManager::OnDestroy() {
  // Only the registered object clears the pointer, so destroying another copy leaves the active
  // manager reachable.
  if (instance == this) instance = nullptr;
}

ENGINE_REGISTER_COMPONENT(ResourceManager)

void ResourceManager::AddToLoadingQueue(Action action, std::string name, bool highPriority) {
  AddToLoadingQueue(std::move(action), std::move(name), std::nullopt, highPriority);
}

void ResourceManager::AddToLoadingQueue(Action action, std::string name, Dependencies dependencies,
                                        bool highPriority) {
  if (highPriority) {
    // Each urgent step goes before the earlier ones, so adding A and then B with high priority
    // runs B first. The three inserts must use the same position.
    loadingQueue.insert(loadingQueue.begin(), std::move(action));
    loadingNames.insert(loadingNames.begin(), std::move(name));
    loadingDependencies.insert(loadingDependencies.begin(), std::move(dependencies));
  } else {
    loadingQueue.push_back(std::move(action));
    loadingNames.push_back(std::move(name));
    loadingDependencies.push_back(std::move(dependencies));
  }
}

void ResourceManager::ProcessLoadingQueue() {
  // Cleared before the routine starts, so a later run does not show the previous run's finished
  // state.
  loadingDone = false;
  StartRoutine(LoadingRoutine());
}

float ResourceManager::GetLoadingProgress() const {
  // Tested before the count, so a finished run with no steps reports 1 and not 0. With four steps
  // and one finished, the result is 0.25.
  if (loadingDone) return 1;
  if (loadingStepCount == 0) return 0;
  return static_cast<float>(loadingStepsFinished) / static_cast<float>(loadingStepCount);
}

void ResourceManager::AddToRuntimeQueue(Action action) {
  runtimeQueue.push_back(std::move(action));
}

void ResourceManager::OnEnd() {
  runtimeQueue = {};
}

Routine ResourceManager::LoadingRoutine() {
  // A cloud-save provider fetches the saves while the steps run; the managers read them after.
  if (CloudSaveManagerBase* cloud = CloudSaveManagerBase::instance) cloud->LoadAll(false);
  loadingStepCount = static_cast<int>(loadingQueue.size());
  loadingStepsFinished = 0;
  while (!loadingQueue.empty()) {
    if (std::optional<std::size_t> index = FindRunnableStep()) {
      RunStep(*index);
    } else {
      GiveUpOnBlockedSteps();
    }
    // The waits also follow the last step, so the loop ends two frame ends after it.
    for (int i = 0; i < LOADING_QUEUE_UPDATE_INTERVAL_FRAMES; ++i) co_await EndOfFrame{};
  }
  if (CloudSaveManagerBase* cloud = CloudSaveManagerBase::instance) {
    engine::Ref<CloudSaveManagerBase> provider = cloud;
    // The wait runs as the provider's own routine and is watched through its handle, so
    // loadingDone stays false until it ends.
    engine::RoutineHandle wait = provider->StartRoutine(provider->InitialWait());
    co_await engine::WaitWhile{[wait] { return wait.running(); }};
  }
  loadingDone = true;
}

Routine ResourceManager::RuntimeRoutine() {
  for (;;) {
    // Waiting comes before the check, so at most one action runs per two frame ends; ten queued
    // actions need about twenty.
    for (int i = 0; i < RUNTIME_QUEUE_UPDATE_INTERVAL_FRAMES; ++i) co_await EndOfFrame{};
    if (runtimeQueue.empty()) continue;
    // Moved out and erased before it runs, so the action may add to the queue, or empty it through
    // OnEnd, without touching the function being executed.
    Action action = std::move(runtimeQueue.front());
    runtimeQueue.erase(runtimeQueue.begin());
    // Deferred actions are best effort: a failure is dropped silently.
    RunGuarded(action);
  }
}

std::optional<std::size_t> ResourceManager::FindRunnableStep() const {
  // A dependency blocks only while its name is still queued, so a name that was never added counts
  // as met and a step naming itself stays blocked. For the queue [B needs A, A], the first call
  // returns 1; once A is removed, B is found at 0.
  for (std::size_t i = 0; i < loadingQueue.size(); ++i) {
    const Dependencies& dependencies = loadingDependencies[i];
    bool blocked =
        dependencies && std::any_of(dependencies->begin(), dependencies->end(),
                                    [this](const std::string& dependency) {
                                      return std::find(loadingNames.begin(), loadingNames.end(),
                                                       dependency) != loadingNames.end();
                                    });
    if (!blocked) return i;
  }
  return std::nullopt;
}

void ResourceManager::RunStep(std::size_t index) {
  // Taken out first, so a step that queues more steps does not shift its own index.
  Action action = std::move(loadingQueue[index]);
  std::string name = loadingNames[index];
  RemoveStep(index);
  if (std::optional<std::string> error = RunGuarded(action)) {
    Log::Error("Loading step \"" + name + "\" failed: " + *error, this);
  }
  // A failed step counts as finished too, and its name has already left the list, so its
  // dependents can still run.
  ++loadingStepsFinished;
}

// All three vectors lose the same index together; otherwise names and dependencies would belong to
// the wrong actions.
void ResourceManager::RemoveStep(std::size_t index) {
  loadingQueue.erase(loadingQueue.begin() + static_cast<std::ptrdiff_t>(index));
  loadingNames.erase(loadingNames.begin() + static_cast<std::ptrdiff_t>(index));
  loadingDependencies.erase(loadingDependencies.begin() + static_cast<std::ptrdiff_t>(index));
}

// Every remaining step waits for another remaining one, so none of them can ever run. Waiting
// would keep the loading screen up forever; the blocked steps are dropped instead, one error
// each, and start-up goes on without them.
void ResourceManager::GiveUpOnBlockedSteps() {
  for (const std::string& name : loadingNames) {
    Log::Error(std::string(LOOP_DEPENDENCIES_ERROR) + " Giving up on step \"" + name + "\"", this);
    // Dropped steps count as finished: with five steps, three run and two blocked, progress still
    // reaches 5/5.
    ++loadingStepsFinished;
  }
  loadingQueue.clear();
  loadingNames.clear();
  loadingDependencies.clear();
}
