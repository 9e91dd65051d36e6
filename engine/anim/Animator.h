#pragma once
// Plays named states of a controller on its base layer. Play switches at once to a state;
// asking for the state already playing lets it continue. Clips drive child transforms and raise
// their events as the playhead passes them. Playback speed scales everything.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

struct AnimatorState {
  AnimationClipPtr clip;
  float speed = 1;
};

struct AnimatorController {
  std::map<std::string, AnimatorState, std::less<>> states;
  std::string defaultState;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

// Controllers by name, for assets: {"type": "Animator", "fields": {"controller": "Stickman"}}.
class AnimatorControllers {
 public:
  static void Register(const std::string& name, AnimatorControllerPtr controller);
  static AnimatorControllerPtr Find(std::string_view name);
};

template <>
struct FieldCodec<AnimatorControllerPtr> {
  static bool Load(AnimatorControllerPtr& field, const nlohmann::json& value, LoadContext& ctx,
                   std::string& error);
  static void Copy(const AnimatorControllerPtr& src, AnimatorControllerPtr& dst,
                   const CloneContext&) {
    dst = src;
  }
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  AnimatorControllerPtr controller;
  float speed = 1;

  static void Reflect(Fields<Animator>& f);

  // Switches to the named state at its start, unless it is the one playing. An unknown state
  // is logged and changes nothing; returns whether the state is now playing.
  bool Play(std::string_view state);
  const std::string& currentState() const { return current_; }
  bool IsPlaying(std::string_view state) const { return current_ == state; }
  float stateTime() const { return time_; }  // seconds into the current state's clip
  float normalizedTime() const;

  void Start() override;
  void Update() override;
  // Advances by dt seconds of clip time before speeds (Update calls it with the frame time).
  void Advance(float dt);

 private:
  struct Binding {
    Ref<GameObject> object;  // a driven child may be destroyed while we play
    Vec3 restPosition;
    Vec3 restEuler;
    std::vector<const AnimationTrack*> tracks;
  };
  struct RestPose {
    Vec3 position;
    Vec3 euler;
  };
  void Bind();
  void Sample();
  void FireEvents(float from, float to);

  std::string current_;
  const AnimatorState* state_ = nullptr;
  float time_ = 0;
  std::vector<Binding> bindings_;
  // The pose a transform had before any clip moved it, by object handle.
  std::map<std::uint64_t, RestPose> restPoses_;
};

}  // namespace engine
