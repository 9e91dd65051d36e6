#pragma once
// Render layers by name, as assets and scripts refer to them.
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  // The layer's index, or -1 for a name that is not in the table.
  static int NameToIndex(std::string_view name);
  // The layer's name, or an empty string for an unnamed or out-of-range index.
  static std::string IndexToName(int index);
};

}  // namespace engine
