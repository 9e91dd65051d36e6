#include "engine/assets/Layers.h"

#include <array>
#include <utility>

namespace engine {
namespace {
// The named layers. The engine's own sit where physics and rendering expect them ("Ignore
// Raycast" 2, "UI" 5, which collides with nothing); the game's start at 8.
constexpr std::array<std::pair<std::string_view, int>, 7> kNamed = {{
    {"Default", 0},
    {"Ignore Raycast", 2},
    {"Water", 4},
    {"UI", 5},
    {"Ground", 8},
    {"Characters", 9},
    {"Effects", 10},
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
