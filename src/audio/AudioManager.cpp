/*
 * Publishes one component as the static way in to sound and hands its effect configurations to the
 * SfxManager beside it. Awake looks that manager up, so Start can rely on the result.
 */
#include "audio/AudioManager.h"

#include "audio/SfxManager.h"
#include "core/Singleton.h"
#include "engine/core/GameObject.h"

void AudioManager::Reflect(engine::Fields<AudioManager>& f) {
  f.Add("sfxConfigs", &AudioManager::sfxConfigs);
}

void AudioManager::Awake() {
  Singleton::SetInstance(this, instance);
  sfx = GetComponent<SfxManager>();
}

void AudioManager::Start() {
  if (!sfx) return;
  for (SfxConfig* config : sfxConfigs) sfx->AddConfig(config);
}

void AudioManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

PlayingSoundEffect AudioManager::PlaySound(const std::string& id) {
  // An empty handle stands for silence, so callers can go on to set pitch or volume without
  // checking.
  SfxManager* manager = Sfx();
  return manager ? manager->Play(id) : PlayingSoundEffect{};
}

PlayingSoundEffect AudioManager::PlaySound(const std::string& config, const std::string& id) {
  SfxManager* manager = Sfx();
  return manager ? manager->Play(config, id) : PlayingSoundEffect{};
}

ENGINE_REGISTER_COMPONENT(AudioManager)
