#pragma once
// Makes rewards visible: gem particles burst from a point of the screen (a reward button, an
// offer, the perfect bonus) and fly into the gem counter, each raising GemParticleAbsorbed as it
// arrives; the counter then plays its sound, pop and tick and counts up. Keys have one system of
// their own. Gem bursts may overlap: particle systems and their attractors are pooled in pairs,
// three to begin with, more when all are busy. All waits are on real time.
#include <deque>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiRect.h"
#include "ui/hud/UiParticleSystem.h"

class InventoryEffectsManager : public engine::Component {
  ENGINE_COMPONENT(InventoryEffectsManager)
 public:
  static inline InventoryEffectsManager* instance = nullptr;
  static constexpr int GEM_PARTICLE_SYSTEMS_POOL_SIZE = 3;
  static constexpr float EMISSION_INTERVAL = 0.03f;
  static constexpr int PARTICLES_PER_EMISSION = 2;
  // A particle this close to its counter (or as high as it, less this) has arrived.
  static constexpr float ARRIVAL_DISTANCE = 24;

  struct GemEffect {
    engine::Ref<UiParticleSystem> system;
    engine::Ref<engine::UiRect> forceField;
  };

  engine::Ref<engine::GameObject> gemParticleSystemsParent;
  std::vector<engine::Ref<UiParticleSystem>> gemParticleSystems;
  engine::Ref<engine::GameObject> gemForceFieldsParent;
  std::vector<engine::Ref<engine::UiRect>> gemForceFields;
  engine::Ref<engine::GameObject> gemParticleSystemTemplate;
  engine::Ref<engine::GameObject> gemParticleSystemForceFieldTemplate;
  std::deque<GemEffect> availableGemEffects;
  engine::Ref<UiParticleSystem> keyEffect;
  engine::Ref<engine::UiRect> keyForceField;

  // Bursts particleCount gems from a screen point (pixels) towards the gem counter.
  void AddGems(engine::Vec3 position, int particleCount);
  // Removes every particle at once and ends the emissions under way.
  void Clear();
  int poolSize() const { return static_cast<int>(gemParticleSystems.size()); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  GemEffect TakeEffect();
  GemEffect AddPair(engine::GameObject* system, engine::GameObject* forceField);
  engine::Routine Emit(GemEffect effect, engine::Vec2 screen, int count);
  engine::Routine Attract(GemEffect effect);
  engine::Routine ArrivalCheck(engine::Ref<UiParticleSystem> system,
                               engine::Ref<engine::UiRect> arrival, bool gems);
  bool prepared_ = false;
  int clearCount_ = 0;
};
