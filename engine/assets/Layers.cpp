#include "engine/assets/Layers.h"

#include <array>
#include <utility>

namespace engine {
namespace {
// The named layers. The engine's own sit where physics and rendering expect them ("Ignore
// Raycast" 2, "UI" 5, which collides with nothing); the game's start at 8. "Characters" holds the
// leader, "Army" his soldiers, "Defenders" the enemy houses' fighters, "Houses" the friendly and
// enemy houses; "Sensors" the volumes that watch for defenders only.
constexpr int kDefault = 0;
constexpr int kWater = 4;
constexpr int kGround = 8;
constexpr int kCharacters = 9;
constexpr int kEffects = 10;
constexpr int kArmy = 11;
constexpr int kDefenders = 12;
constexpr int kSensors = 13;
constexpr int kHouses = 14;

constexpr std::array<std::pair<std::string_view, int>, 11> kNamed = {{
    {"Default", kDefault},
    {"Ignore Raycast", 2},
    {"Water", kWater},
    {"UI", 5},
    {"Ground", kGround},
    {"Characters", kCharacters},
    {"Effects", kEffects},
    {"Army", kArmy},
    {"Defenders", kDefenders},
    {"Sensors", kSensors},
    {"Houses", kHouses},
}};

// Fighters react by trigger only to fighters of the other side and to the sea, and only the
// leader reacts to houses, so a battle's crowd of such pairs would otherwise be tested and
// reported every step for nothing.
constexpr std::array<std::pair<int, int>, 12> kSilentTriggers = {{
    {kArmy, kArmy},
    {kDefenders, kDefenders},
    {kCharacters, kArmy},
    {kHouses, kArmy},
    {kHouses, kDefenders},
    {kSensors, kDefault},
    {kSensors, kWater},
    {kSensors, kGround},
    {kSensors, kCharacters},
    {kSensors, kEffects},
    {kSensors, kArmy},
    {kSensors, kHouses},
}};

// Collisions matter only between the leader or a soldier and loot or a won house; fighters
// pushing each other and standing on the ground are many every step and concern nobody.
constexpr std::array<std::pair<int, int>, 9> kSilentCollisions = {{
    {kArmy, kArmy},
    {kDefenders, kDefenders},
    {kArmy, kDefenders},
    {kCharacters, kArmy},
    {kCharacters, kDefenders},
    {kGround, kCharacters},
    {kGround, kArmy},
    {kGround, kDefenders},
    {kGround, kGround},
}};
}  // namespace

int Layers::NameToIndex(std::string_view name) {
  for (auto& [layerName, index] : kNamed) {
    if (layerName == name) return index;
  }
  return -1;
}

std::span<const std::pair<int, int>> Layers::SilentTriggerPairs() {
  return kSilentTriggers;
}

std::span<const std::pair<int, int>> Layers::SilentCollisionPairs() {
  return kSilentCollisions;
}

std::string Layers::IndexToName(int index) {
  for (auto& [layerName, layerIndex] : kNamed) {
    if (layerIndex == index) return std::string(layerName);
  }
  return {};
}

}  // namespace engine
