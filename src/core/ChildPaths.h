#pragma once
// Finding the parts of an asset's object by child path ("SkinOffer/DeclineButton"), the one way
// the code does it. A part the asset lacks reads as null and its user goes without it, so that a
// layout change never crashes the game; but every miss is remembered, and the test that plays
// through the shipped screens and levels fails on any, so a rename in an asset is caught there.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class ChildPaths {
 public:
  static engine::Transform* Find(const engine::Transform& parent, std::string_view path);
  static engine::GameObject* FindObject(const engine::GameObject* parent, std::string_view path) {
    engine::Transform* found = parent ? Find(parent->transform(), path) : nullptr;
    return found ? &found->gameObject() : nullptr;
  }

  // Each path looked for and not found, once, as "<parent's path>: <child path>".
  static const std::vector<std::string>& Missed() { return missed; }
  static void ForgetMissed() { missed.clear(); }

 private:
  static inline std::vector<std::string> missed;
};
