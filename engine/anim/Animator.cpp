/*
 * Turns the playhead of a controller state into transform poses and event calls. Play picks a
 * state, Bind resolves its tracks to objects and remembers their rest poses, and Sample writes the
 * curve values at time_. From then on Update moves the playhead through Advance, which fires the
 * events passed and samples again. state_ and the bound tracks are plain pointers into the
 * controller, so it has to stay alive while they are in use.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

namespace {
std::map<std::string, AnimatorControllerPtr, std::less<>>& NamedControllers() {
  // Built on first use, because static initializers in other source files register controllers
  // before main and their order is not fixed.
  static std::map<std::string, AnimatorControllerPtr, std::less<>> controllers;
  return controllers;
}
}  // namespace

void AnimatorControllers::Register(const std::string& name, AnimatorControllerPtr controller) {
  NamedControllers()[name] = std::move(controller);
}

AnimatorControllerPtr AnimatorControllers::Find(std::string_view name) {
  auto& controllers = NamedControllers();
  auto it = controllers.find(name);
  return it == controllers.end() ? nullptr : it->second;
}

bool FieldCodec<AnimatorControllerPtr>::Load(AnimatorControllerPtr& field,
                                             const nlohmann::json& value, LoadContext&,
                                             std::string& error) {
  if (!value.is_string()) {
    error = "expected the name of an animator controller";
    return false;
  }
  // Assigned before the test, so an unknown name leaves the field null as well as failing.
  field = AnimatorControllers::Find(value.get<std::string>());
  if (!field) error = "no animator controller named \"" + value.get<std::string>() + "\"";
  return static_cast<bool>(field);
}

void Animator::Reflect(Fields<Animator>& f) {
  f.Add("controller", &Animator::controller).Add("speed", &Animator::speed);
}

bool Animator::Play(std::string_view state) {
  // A clip that has run to its end without looping still counts as playing, so asking for it again
  // does not restart it.
  if (current_ == state && state_) return true;
  if (!controller) {
    Log::Warning("Animator has no controller", this);
    return false;
  }
  auto it = controller->states.find(state);
  if (it == controller->states.end() || !it->second.clip) {
    Log::Warning("Animator has no state \"" + std::string(state) + "\"", this);
    return false;
  }
  current_ = it->first;
  state_ = &it->second;
  time_ = 0;
  Bind();
  Sample();
  FireEvents(-1, 0);  // events at the very start
  return true;
}

float Animator::normalizedTime() const {
  if (!state_ || state_->clip->length <= 0) return 0;
  return time_ / state_->clip->length;
}

void Animator::Start() {
  if (current_.empty() && controller && !controller->defaultState.empty()) {
    Play(controller->defaultState);
  }
}

void Animator::Update() {
  Advance(Time::deltaTime());
}

void Animator::Advance(float dt) {
  if (!state_) return;
  const AnimationClip& clip = *state_->clip;
  float step = dt * speed * state_->speed;
  if (step <= 0 || clip.length <= 0) return;
  float from = time_;
  // With a looping clip of length 0.8, time 0.7 and step 0.3, to is 1.0: events in (0.7, 0.8]
  // fire, then those at 0, then those up to 0.2, where the playhead lands.
  float to = time_ + step;
  Ref<Animator> self(this);
  const AnimatorState* playing = state_;
  if (clip.loop) {
    // Events of every lap passed, then wrap.
    while (to >= clip.length && self && state_ == playing) {
      FireEvents(from, clip.length);
      from = 0;
      to -= clip.length;
      FireEvents(-1, 0);
    }
    if (!self || state_ != playing) return;  // an event switched state or destroyed us
    FireEvents(from, to);
    if (!self || state_ != playing) return;
    time_ = to;
  } else {
    // Once the end is reached from equals to, so later calls fire nothing and the last pose holds.
    to = std::min(to, clip.length);
    FireEvents(from, to);
    if (!self || state_ != playing) return;
    time_ = to;
  }
  Sample();
}

// Events with from < time <= to.
void Animator::FireEvents(float from, float to) {
  Ref<Animator> self(this);
  const AnimatorState* playing = state_;
  for (const AnimationEvent& e : state_->clip->events) {
    if (e.time > from && e.time <= to) {
      AnimationEvents::Send(*gameObject(), e.function);
      if (!self || state_ != playing) return;
    }
  }
}

void Animator::Bind() {
  // Transforms the new clip does not drive go back to rest.
  for (const Binding& b : bindings_) {
    if (GameObject* o = b.object.get()) {
      o->transform().setLocalPosition(b.restPosition);
      o->transform().setLocalEulerAngles(b.restEuler);
    }
  }
  bindings_.clear();
  for (const AnimationTrack& track : state_->clip->tracks) {
    Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
    if (!t) continue;
    GameObject* o = &t->gameObject();
    auto it = std::find_if(bindings_.begin(), bindings_.end(),
                           [o](const Binding& b) { return b.object.get() == o; });
    if (it == bindings_.end()) {
      // Slot index in the high half, generation in the low half: index 3 with generation 2 gives
      // 0x300000002.
      std::uint64_t key = (std::uint64_t{o->slotIndex()} << 32) | o->slotGeneration();
      auto [rest, added] = restPoses_.try_emplace(key);
      // Recorded only the first time an object is bound; later clips find the pose here, even if
      // the object has since been moved.
      if (added) rest->second = {t->localPosition(), t->localEulerAngles()};
      bindings_.push_back({o, rest->second.position, rest->second.euler, {}});
      it = bindings_.end() - 1;
    }
    it->tracks.push_back(&track);
  }
}

void Animator::Sample() {
  for (const Binding& b : bindings_) {
    GameObject* o = b.object.get();
    if (!o) continue;
    // Starting from rest gives axes without a track their rest value instead of the last clip's.
    // EulerY is channel 4, so it writes euler[1].
    Vec3 position = b.restPosition, euler = b.restEuler;
    bool moved = false, turned = false;
    for (const AnimationTrack* track : b.tracks) {
      float v = track->curve.Evaluate(time_);
      auto axis = static_cast<int>(track->channel);
      if (axis < 3) {
        position[axis] = v;
        moved = true;
      } else {
        euler[axis - 3] = v;
        turned = true;
      }
    }
    if (moved) o->transform().setLocalPosition(position);
    if (turned) o->transform().setLocalEulerAngles(euler);
  }
}

}  // namespace engine
