#include "engine/assets/Layers.h"

#include <array>
#include <utility>

namespace engine {
namespace {
// The named layers; the others stay free for the game's use by number.
constexpr std::array<std::pair<std::string_view, int>, 6> kNamed = {{
    {"Default", 0},
    {"UI", 1},
    {"Ground", 2},
    {"Characters", 3},
    {"Effects", 4},
    {"Water", 5},
}};
}  // namespace

int Layers::NameToIndex(std::string_view name) {
  for (auto& [layerName, index] : kNamed) {
    if (layerName == name) return index;
  }
  return -1;
}

std::string Layers::IndexToName(int index) {
  for (auto& [layerName, layerIndex] : kNamed) {
    if (layerIndex == index) return std::string(layerName);
  }
  return {};
}

}  // namespace engine
