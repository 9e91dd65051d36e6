/*
 * Flies gem particles from a point on screen to the gem counter and reports their arrival on the
 * bus. Start builds a pool of pairs, each a particle system with the field that attracts it. A
 * request takes a pair, Emit releases the particles in batches, and Attract waits until they are
 * gone and returns the pair. Meanwhile an ArrivalCheck, running since the pair was made, ends the
 * particles that reach the target. Clear empties the systems and stops bursts under way.
 */
#include "ui/hud/InventoryEffectsManager.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "core/events/UiEvents.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "ui/framework/Ui.h"

ENGINE_REGISTER_COMPONENT(InventoryEffectsManager)

namespace {

engine::GameObject* ChildAt(engine::GameObject* parent, int index) {
  if (!parent || parent->transform().childCount() <= index) return nullptr;
  return &parent->transform().GetChild(index)->gameObject();
}

engine::GameObject* Child(engine::Component& owner, const char* name) {
  engine::Transform* found = owner.transform().Find(name);
  return found ? &found->gameObject() : nullptr;
}

}  // namespace

void InventoryEffectsManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void InventoryEffectsManager::OnDestroy() {
  // A duplicate that goes away must not clear the reference to the instance in use.
  if (instance == this) instance = nullptr;
}

void InventoryEffectsManager::Start() {
  // A second call would add the listeners and the pool again.
  if (prepared_) return;
  prepared_ = true;
  if (EventManager::instance) {
    EventManager::instance->AddListener<Events::Core::End>(this, [this] { Clear(); });
    EventManager::instance->AddListener<Events::UI::AddGemParticlesWorld>(
        this, [this](const Events::UI::AddGemParticlesWorld& e) {
          AddGems(e.position, e.particleCount);
        });
  }
  gemParticleSystemsParent = Child(*this, "GemParticleSystems");
  gemForceFieldsParent = Child(*this, "GemForceFields");
  gemParticleSystemTemplate = ChildAt(gemParticleSystemsParent.get(), 0);
  gemParticleSystemForceFieldTemplate = ChildAt(gemForceFieldsParent.get(), 0);
  if (gemParticleSystemTemplate && gemParticleSystemForceFieldTemplate) {
    // Counts from 1 because the template itself serves as the first pair.
    for (int i = 1; i < GEM_PARTICLE_SYSTEMS_POOL_SIZE; ++i) {
      engine::Instantiate(gemParticleSystemTemplate.get(), &gemParticleSystemsParent->transform());
      engine::Instantiate(gemParticleSystemForceFieldTemplate.get(),
                          &gemForceFieldsParent->transform());
    }
    for (int i = 0; i < GEM_PARTICLE_SYSTEMS_POOL_SIZE; ++i) {
      availableGemEffects.push_back(AddPair(ChildAt(gemParticleSystemsParent.get(), i),
                                            ChildAt(gemForceFieldsParent.get(), i)));
    }
  }
  if (engine::GameObject* keys = Child(*this, "KeyParticles")) {
    keyEffect = keys->GetComponent<UiParticleSystem>();
  }
  if (engine::GameObject* field = Child(*this, "KeyForceField")) {
    keyForceField = field->GetComponent<engine::UiRect>();
  }
  if (keyEffect && keyForceField) {
    // The key field is both attractor and arrival point; the false below keeps keys from being
    // reported as gems.
    keyEffect->attractor = keyForceField;
    StartRoutine(ArrivalCheck(keyEffect, keyForceField, false));
  }
}

// Pairs a system with its attractor, parks both and starts the system's arrival check, which
// runs for the whole life of the manager.
InventoryEffectsManager::GemEffect InventoryEffectsManager::AddPair(engine::GameObject* system,
                                                                    engine::GameObject* field) {
  GemEffect effect{system ? system->GetComponent<UiParticleSystem>() : nullptr,
                   field ? field->GetComponent<engine::UiRect>() : nullptr};
  gemParticleSystems.push_back(effect.system);
  gemForceFields.push_back(effect.forceField);
  if (effect.system) effect.system->attractor = effect.forceField;
  if (system) system->SetActive(false);
  if (field) field->SetActive(false);
  // Arrival is measured at the fields' common parent, not at the pair's own field, so gems from
  // all pairs finish at one point.
  auto* arrival =
      gemForceFieldsParent ? gemForceFieldsParent->GetComponent<engine::UiRect>() : nullptr;
  if (effect.system && arrival) StartRoutine(ArrivalCheck(effect.system, arrival, true));
  return effect;
}

InventoryEffectsManager::GemEffect InventoryEffectsManager::TakeEffect() {
  GemEffect effect;
  if (!availableGemEffects.empty()) {
    // Pairs leave at the front and come back at the back. When none is free a new one is made, and
    // Attract adds it to the pool afterwards, so the pool grows with demand.
    effect = availableGemEffects.front();
    availableGemEffects.pop_front();
  } else if (gemParticleSystemTemplate && gemParticleSystemForceFieldTemplate) {
    effect = AddPair(engine::Instantiate(gemParticleSystemTemplate.get(),
                                         &gemParticleSystemsParent->transform()),
                     engine::Instantiate(gemParticleSystemForceFieldTemplate.get(),
                                         &gemForceFieldsParent->transform()));
  }
  if (effect.system) effect.system->gameObject()->SetActive(true);
  if (effect.forceField) effect.forceField->gameObject()->SetActive(true);
  return effect;
}

void InventoryEffectsManager::AddGems(engine::Vec3 position, int particleCount) {
  if (particleCount <= 0) return;
  GemEffect effect = TakeEffect();
  if (!effect.system) return;
  // x and y are used as screen coordinates, and z is dropped.
  StartRoutine(Emit(effect, {position.x, position.y}, particleCount));
  StartRoutine(Attract(effect));
}

engine::Routine InventoryEffectsManager::Emit(GemEffect effect, engine::Vec2 screen, int count) {
  // A Clear (the level's end) also ends the bursts under way: nothing more flies in after it.
  const int clears = clearCount_;
  for (int left = count; left > 0 && effect.system && clears == clearCount_;) {
    // The last batch takes what is left: in batches of 5, a count of 12 would leave as 5, 5 and 2.
    int now = std::min(PARTICLES_PER_EMISSION, left);
    effect.system->Emit(effect.system->ToLocal(screen), now);
    left -= now;
    co_await engine::WaitForSecondsRealtime{EMISSION_INTERVAL};
  }
}

engine::Routine InventoryEffectsManager::Attract(GemEffect effect) {
  if (effect.system) effect.system->attracting = true;
  // A system with no particles out yet would pass the empty test below and be parked at once, so
  // 2.5 s go by before the test.
  co_await engine::WaitForSecondsRealtime{0.5f};
  co_await engine::WaitForSecondsRealtime{2};
  co_await engine::WaitUntil{
      [effect] { return !effect.system || effect.system->liveParticles() == 0; }};
  if (!effect.system) co_return;
  effect.system->attracting = false;
  effect.system->gameObject()->SetActive(false);
  if (effect.forceField) effect.forceField->gameObject()->SetActive(false);
  availableGemEffects.push_back(effect);
}

engine::Routine InventoryEffectsManager::ArrivalCheck(engine::Ref<UiParticleSystem> system,
                                                      engine::Ref<engine::UiRect> arrival,
                                                      bool gems) {
  while (system && arrival) {
    if (Ui::IsActive(*system->gameObject())) {
      // Worked out anew each frame, so that a target that moves is followed.
      engine::Vec2 target = system->ToLocal(arrival->LocalToScreen({0, 0}));
      for (UiParticleSystem::Particle& p : system->particles()) {
        if (p.age >= p.lifetime) continue;
        // Height alone is enough: with a target at y 400 and a distance of 20, a particle at 380
        // or above has arrived whatever its x, which also catches one that flies past.
        bool arrived = glm::length(p.position - target) <= ARRIVAL_DISTANCE ||
                       p.position.y >= target.y - ARRIVAL_DISTANCE;
        if (!arrived) continue;
        // An ended lifetime makes the age test skip this particle on later frames, so it is
        // reported once.
        p.lifetime = 0;
        if (gems && EventManager::instance) {
          EventManager::instance->Call<Events::UI::GemParticleAbsorbed>();
        }
      }
    }
    co_await engine::NextFrame{};
  }
}

void InventoryEffectsManager::Clear() {
  // Pairs are not put back here: once their systems are empty, the waiting Attract routines return
  // them, and a second return would queue a pair twice.
  ++clearCount_;
  for (const auto& system : gemParticleSystems) {
    if (system) system->Clear();
  }
  if (keyEffect) keyEffect->Clear();
}
