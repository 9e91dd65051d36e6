#include "audio/AudioManager.h"

#include "audio/SfxManager.h"
#include "core/EventManager.h"
#include "core/Singleton.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/GameObject.h"

void AudioManager::Reflect(engine::Fields<AudioManager>& f) {
  f.Add("sfxConfigs", &AudioManager::sfxConfigs);
}

void AudioManager::Awake() {
  Singleton::SetInstance(this, instance);
  sfx = GetComponent<SfxManager>();
}

void AudioManager::Start() {
  // The sounds of a level's end; the game state raises the events and knows nothing of audio.
  if (EventManager::instance) {
    EventManager::instance->AddListener<Events::Progression::Win>(this, [] {
      PlaySound("win");
      PlaySound("confetti-burst");
    });
    EventManager::instance->AddListener<Events::Progression::Fail>(this, [] { PlaySound("fail"); });
  }
  if (!sfx) return;
  for (SfxConfig* config : sfxConfigs) sfx->AddConfig(config);
}

void AudioManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

PlayingSoundEffect AudioManager::PlaySound(const std::string& id) {
  SfxManager* manager = Sfx();
  return manager ? manager->Play(id) : PlayingSoundEffect{};
}

PlayingSoundEffect AudioManager::PlaySound(const std::string& config, const std::string& id) {
  SfxManager* manager = Sfx();
  return manager ? manager->Play(config, id) : PlayingSoundEffect{};
}

ENGINE_REGISTER_COMPONENT(AudioManager)
