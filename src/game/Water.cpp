/*
 * Gives a solid body that enters the trigger volume a splash copy and a sound; without a splash
 * template it does neither.
 */
#include "game/Water.h"

#include "audio/AudioManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/render/ParticleSystem.h"

ENGINE_REGISTER_COMPONENT(Water)

void Water::Reflect(engine::Fields<Water>& f) {
  f.Add("splashEffect", &Water::splashEffect);
}

void Water::OnTriggerEnter(engine::Collider& other) {
  // A body splashes, not the reach volumes and swords around it.
  if (!splashEffect || other.isTrigger()) return;
  // The copy becomes a sibling of the water, not its child, and starts unrotated (identity
  // quaternion).
  engine::GameObject* splash =
      engine::Instantiate(splashEffect, other.gameObject()->transform().position(),
                          engine::Quat(1, 0, 0, 0), transform().parent());
  if (auto* particles = splash->GetComponent<engine::ParticleSystem>()) particles->Play();
  AudioManager::PlayGameSound("splash");
}
