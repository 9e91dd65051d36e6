/*
 * Plain event types through which the UI reports to the rest of the game. Some are bare signals
 * told apart by type and kName alone; AddGemParticlesWorld also carries a payload.
 */
#pragma once
// What the screens tell the world.
#include "core/events/IGameEvent.h"
#include "engine/core/Math.h"

namespace Events::UI {

struct WorldOccluded : IGameEvent {
  static constexpr const char* kName = "Events.UI.WorldOccluded";
};

struct WorldNoLongerOccluded : IGameEvent {
  static constexpr const char* kName = "Events.UI.WorldNoLongerOccluded";
};

struct GemParticleAbsorbed : IGameEvent {
  static constexpr const char* kName = "Events.UI.GemParticleAbsorbed";
};

struct AddGemParticlesWorld : IGameEvent {
  static constexpr const char* kName = "Events.UI.AddGemParticlesWorld";
  engine::Vec3 position;  // world space
  int particleCount;
  AddGemParticlesWorld(engine::Vec3 position, int particleCount)
      : position(position), particleCount(particleCount) {}
  // Hands over each field with its name, so a visitor can read the payload without knowing this
  // struct. A new field stays unseen by visitors until it gets a line here.
  template <class V>
  void Visit(V& v) const {
    v("position", position);
    v("particleCount", particleCount);
  }
};

}  // namespace Events::UI
