#pragma once
// Render layers by name, as assets and scripts refer to them.
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  // The layer's index, or -1 for a name that is not in the table.
  static int NameToIndex(std::string_view name);
  // The layer's name, or an empty string for an unnamed or out-of-range index.
  static std::string IndexToName(int index);
  // Pairs of layers whose triggers have no rule for each other: physics never pairs a trigger of
  // one with a collider of the other (their solid colliders still collide).
  static std::span<const std::pair<int, int>> SilentTriggerPairs();
  // Pairs of layers whose solids have no collision rule for each other: they collide, and
  // physics reports nothing.
  static std::span<const std::pair<int, int>> SilentCollisionPairs();
};

}  // namespace engine
