/*
 * Looks up a child by path and records a miss under the parent's full path, so one child path
 * missing under two differently placed parents gives two entries.
 */
#include "core/ChildPaths.h"

#include <algorithm>

namespace {
std::string PathOf(const engine::Transform& object) {
  std::string path = object.gameObject().name();
  for (const engine::Transform* up = object.parent(); up; up = up->parent()) {
    // Climbing from child to root, each name goes in front.
    path = up->gameObject().name() + "/" + path;
  }
  return path;
}
}  // namespace

engine::Transform* ChildPaths::Find(const engine::Transform& parent, std::string_view path) {
  engine::Transform* found = parent.Find(path);
  if (found) return found;
  std::string miss = PathOf(parent) + ": " + std::string(path);
  if (std::find(missed.begin(), missed.end(), miss) == missed.end()) missed.push_back(miss);
  return nullptr;
}
