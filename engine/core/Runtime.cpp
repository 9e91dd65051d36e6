/*
 * Owns the scenes, the frame lists and the queues of starts and destructions, and moves them all
 * forward once per Step. A component going live enters the lists of the callbacks it overrides and
 * the start queue, and RunList calls it only once RunStarts has started it. Removal during a frame
 * leaves null holes that CompactLists closes between passes, so callbacks may add and remove
 * freely. Requested destruction waits in a queue until the end of the frame, whereas UnloadScene
 * and the destructor tear objects down at once.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>

#include "engine/core/AsyncJob.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/net/WebClient.h"

namespace engine {

Runtime* Runtime::current_ = nullptr;

// Holds a handle, not a pointer: if the target is destroyed by another route first, the entry
// reads as empty and is skipped.
struct Runtime::PendingDestroy {
  Ref<Object> target;
  double at;  // scaled time at which it is due
};

namespace {
// These values index lists_, kListMask and each component's listIndex_ alike, so their order has
// to agree with the mask array below.
enum List { kFixed = 0, kUpdate = 1, kLate = 2 };
constexpr std::uint16_t kListMask[3] = {Component::kFixedUpdate, Component::kUpdate,
                                        Component::kLateUpdate};
}  // namespace

Runtime::Runtime() {
  assert(!current_ && "Only one Runtime may exist at a time");
  current_ = this;
  Time::state() = Time::State{};
  routines_ = std::make_unique<RoutineScheduler>();
  templates_ = &CreateScene("Templates");
  persistent_ = &CreateScene("DontDestroyOnLoad");
  active_ = &CreateScene("Untitled");
}

Runtime::~Runtime() {
  WebClient::CancelAll();
  AsyncJobs::WaitAll();
  // Scenes die with their objects; the lists must not be touched while they do.
  for (auto& list : lists_) list.clear();
  pendingStarts_.clear();
  // Reverse order leaves the templates scene, created first, until last. The roots are copied
  // because DestroyNow takes each one out of the list being walked.
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
    for (GameObject* root : std::vector<GameObject*>((*it)->rootObjects())) DestroyNow(*root);
  }
  scenes_.clear();
  // The scheduler goes after the scenes, since retiring a component stops its routines.
  routines_.reset();
  current_ = nullptr;
}

Runtime& Runtime::current() {
  assert(current_ && "No Runtime exists");
  return *current_;
}

bool Runtime::exists() {
  return current_ != nullptr;
}

void Runtime::AddSystem(EngineSystem* system) {
  systems_.push_back(system);
  // The stable sort keeps systems of equal order in the sequence they were added.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

void Runtime::RemoveSystem(EngineSystem* system) {
  std::erase(systems_, system);
}

Scene& Runtime::CreateScene(const std::string& name) {
  scenes_.push_back(std::make_unique<Scene>(name));
  return *scenes_.back();
}

void Runtime::SetActiveScene(Scene& scene) {
  active_ = &scene;
}

void Runtime::UnloadScene(Scene& scene) {
  if (&scene == persistent_ || &scene == templates_) return;
  for (GameObject* root : std::vector<GameObject*>(scene.rootObjects())) DestroyNow(*root);
  // Cleared before the scene is freed so that active_ never dangles; a fresh scene then takes its
  // place, as one must always be active.
  if (active_ == &scene) active_ = nullptr;
  std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (!active_) active_ = &CreateScene("Untitled");
}

std::vector<Scene*> Runtime::loadedScenes() const {
  std::vector<Scene*> result;
  for (auto& s : scenes_) {
    if (s.get() != templates_) result.push_back(s.get());
  }
  return result;
}

Scene* Runtime::FindScene(const std::string& name) const {
  for (auto& s : scenes_) {
    if (s->name() == name && s.get() != templates_) return s.get();
  }
  return nullptr;
}

// --- the frame -------------------------------------------------------------------------------

void Runtime::Step(float frameSeconds) {
  stepStart_ = std::chrono::steady_clock::now();
  Time::State& t = Time::state();
  t.frameCount += 1;
  t.unscaledDeltaTime = frameSeconds;
  t.unscaledTime += frameSeconds;
  t.realtime += frameSeconds;
  // The cap applies before the scale, and only to scaled time. With a maximum of 0.1 and a scale
  // of 2, a 0.5 s frame gives a deltaTime of 0.2 while unscaledTime still advances by 0.5.
  float scaled = std::min(frameSeconds, t.maximumDeltaTime) * t.timeScale;
  t.deltaTime = scaled;
  t.time += scaled;

  AsyncJobs::RunCompletions();
  WebClient::RunCompletions();
  for (EngineSystem* s : systems_) s->BeginFrame();

  // Fixed time catches up in whole steps and the remainder carries over. With steps of 0.02,
  // fixedTime 0.10 and time 0.15, two steps run (0.12, 0.14) and 0.01 is left. The small tolerance
  // keeps rounding from delaying a step that is just due.
  while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-7) {
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    RunStarts();
    RunList(kFixed, &Component::FixedUpdate);
    for (EngineSystem* s : systems_) s->FixedStep(t.fixedDeltaTime);
    routines_->ResumeFixedUpdate();
    t.inFixedStep = false;
  }

  // Needed again here: a frame may have no fixed step, and the fixed steps may have brought new
  // components to life.
  RunStarts();
  RunList(kUpdate, &Component::Update);
  routines_->ResumeFrame();
  RunList(kLate, &Component::LateUpdate);
  for (EngineSystem* s : systems_) s->AfterLateUpdate();
  for (EngineSystem* s : systems_) s->Render();
  routines_->ResumeEndOfFrame();
  for (EngineSystem* s : systems_) s->EndFrame();
  DestroyQueued();
  CompactLists();
}

void Runtime::StepFrames(int frames, float frameSeconds) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step(frameSeconds);
}

void Runtime::RunStarts() {
  // Start may queue further components, so the length is re-read and they start in this same pass.
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i].get();
    if (!c) continue;
    // Cleared before the live check, or QueueStart would refuse a component that goes live again
    // later.
    c->startQueued_ = false;
    if (!c->live_ || c->started_) continue;  // queued again when it goes live
    c->started_ = true;
    c->Start();
  }
  pendingStarts_.clear();
}

void Runtime::RunList(int list, void (Component::*callback)()) {
  auto& components = lists_[list];
  // Index loop, length re-read: callbacks may add or remove components.
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i];
    // A component added by a callback is reached in this pass but skipped until its Start has run;
    // one re-enabled after starting is called right away.
    if (c && c->started_) (c->*callback)();
  }
  CompactLists();
}

void Runtime::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  for (int list = 0; list < 3; ++list) {
    auto& components = lists_[list];
    // Closes the gaps in place, keeping order: [A, null, B] becomes [A, B] and B's index drops
    // from 2 to 1. Must not run inside a list walk, as it shifts entries under the loop's index.
    std::size_t kept = 0;
    for (Component* c : components) {
      if (!c) continue;
      c->listIndex_[list] = static_cast<std::int32_t>(kept);
      components[kept++] = c;
    }
    components.resize(kept);
  }
}

void Runtime::OnComponentLive(Component& c) {
  c.live_ = true;
  for (int list = 0; list < 3; ++list) {
    // A negative index means not listed, which prevents a second entry.
    if (c.Overrides(kListMask[list]) && c.listIndex_[list] < 0) {
      c.listIndex_[list] = static_cast<std::int32_t>(lists_[list].size());
      lists_[list].push_back(&c);
    }
  }
  QueueStart(c);
  c.OnEnable();
}

void Runtime::RemoveFromFrameLists(Component& c) {
  c.live_ = false;
  for (int list = 0; list < 3; ++list) {
    if (c.listIndex_[list] >= 0) {
      // Nulled rather than erased, so a running RunList keeps its place and the other components'
      // indices stay right.
      lists_[list][static_cast<std::size_t>(c.listIndex_[list])] = nullptr;
      c.listIndex_[list] = -1;
      listsDirty_ = true;
    }
  }
}

void Runtime::OnComponentDead(Component& c) {
  RemoveFromFrameLists(c);
  c.OnDisable();
}

void Runtime::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

// --- destruction -----------------------------------------------------------------------------

void Runtime::RequestDestroy(Object& object, float delaySeconds) {
  // Only immediate requests set the flag and drop repeats. Delayed ones may pile up for one
  // object; the earliest due destroys it and the rest find an empty handle.
  if (delaySeconds <= 0) {
    if (object.destroyRequested()) return;
    MarkDestroyRequested(object);
  }
  destroyQueue_.push_back({&object, Time::time() + std::max(0.0f, delaySeconds)});
}

void Runtime::DestroyQueued() {
  // OnDestroy may destroy more; those go in the same pass. Bounded against endless chains.
  for (int pass = 0; pass < 16 && !destroyQueue_.empty(); ++pass) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : destroyQueue_) {
      (p.at <= Time::time() + 1e-6 ? due : later).push_back(p);  // float frames, as in waits
    }
    // Put back before anything is destroyed, so that requests made by OnDestroy join this queue
    // and are seen by the next pass. Whatever remains after the last pass waits for the next
    // frame.
    destroyQueue_ = std::move(later);
    if (due.empty()) return;
    for (auto& p : due) {
      if (Object* o = p.target.get()) DestroyNow(*o);
    }
  }
}

namespace {
// Lists parents before their descendants, with the starting object first; DestroyNow relies on
// both.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (Transform* child : object.transform().children()) CollectSubtree(child->gameObject(), out);
}

void RetireComponent(Runtime& runtime, Component& c) {
  if (c.isActiveAndEnabled()) runtime.OnComponentDead(c);
  c.StopAllRoutines();
}
}  // namespace

void Runtime::DestroyNow(Object& object) {
  if (auto* component = dynamic_cast<Component*>(&object)) {
    GameObject* owner = component->gameObject();
    RetireComponent(*this, *component);
    if (component->awoken_) component->OnDestroy();
    auto& list = owner->components_;
    // Searched only after the callbacks, which may have changed the list. Erasing the entry frees
    // the component.
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& c) {
      return c.get() == component;
    });
    if (it != list.end()) list.erase(it);
    return;
  }
  auto* root = dynamic_cast<GameObject*>(&object);
  if (!root) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(*root, subtree);
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  // The whole subtree is disabled and its routines stopped before the first OnDestroy runs.
  for (GameObject* o : subtree) {
    MarkDestroyRequested(*o);
    for (auto& c : o->components_) RetireComponent(*this, *c);
  }
  for (GameObject* o : subtree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_) c->OnDestroy();
    }
  }
  GameObject* alive = refs.front().get();
  if (!alive) return;  // OnDestroy tore it down already
  if (alive->transform().parent()) {
    alive->transform().DetachFromParent();
  } else {
    alive->scene()->RemoveRoot(*alive);
  }
  // Children before parents, so that no destructor sees a dangling parent.
  for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
    if (GameObject* o = it->get()) {
      std::unique_ptr<GameObject> owned = o->scene()->Release(*o);
    }
  }
}

// --- application lifecycle --------------------------------------------------------------------

void Runtime::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
  // Handles are gathered first because the callbacks may create or destroy objects: new components
  // are not visited, destroyed ones are skipped.
  std::vector<Ref<Component>> live;
  for (auto& scene : scenes_) {
    if (scene.get() == templates_) continue;
    for (auto& object : scene->objects_) {
      for (auto& c : object->components_) {
        if (c->isActiveAndEnabled()) live.emplace_back(c.get());
      }
    }
  }
  for (auto& ref : live) {
    if (Component* c = ref.get()) fn(*c);
  }
}

void Runtime::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
  // Queued file writes must reach the disk before the app may be killed in the background.
  if (paused) AsyncJobs::WaitAll();
}

void Runtime::NotifyQuit() {
  // Callbacks come first, so that jobs they start, such as a last save, are covered by the wait
  // below.
  ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
  WebClient::CancelAll();
  AsyncJobs::WaitAll();
}

}  // namespace engine
