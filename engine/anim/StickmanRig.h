#pragma once
// The procedural stickman: a head, a body, two arms and two legs (and a sword in the right
// hand on request) under a "Hips" pivot, with an Animator playing the shared controller of the
// states the game uses. The sword states raise "StartSwordHit" and "EndSwordHit" at the start
// and end of each swing.
#include <array>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct StickmanLook {
  Color color{0.08f, 0.36f, 1.0f, 1};  // our blue; theirs is red
  bool sword = false;
  Color swordColor{0.85f, 0.85f, 0.9f, 1};
};

class StickmanRig {
 public:
  static constexpr std::array<const char*, 9> kStates = {
      "Slow Run",   "Idle",        "Victory",      "Death",       "Taunt Battlecry",
      "Fight Hand", "Fight Sword", "Fight Sword2", "Fight Sword3"};

  // Builds the figure as children of root (its feet at root's origin, facing root's +Z) and
  // adds the animator to root, starting in "Idle".
  static Animator* Build(GameObject& root, const StickmanLook& look = {});
  // The controller shared by every stickman.
  static const AnimatorControllerPtr& Controller();
};

}  // namespace engine
