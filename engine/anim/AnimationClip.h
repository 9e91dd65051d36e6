#pragma once
// A clip: curves that drive the local position or rotation of transforms below the animated
// object (found by child path), a length, looping, and named events at given times.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"

namespace engine {

enum class AnimChannel { PositionX, PositionY, PositionZ, EulerX, EulerY, EulerZ };

struct AnimationTrack {
  std::string path;  // child path from the animated object; empty: the object itself
  AnimChannel channel;
  AnimationCurve curve;  // degrees for the Euler channels
};

struct AnimationEvent {
  float time;
  std::string function;  // the method called on the animated object's components
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = true;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
