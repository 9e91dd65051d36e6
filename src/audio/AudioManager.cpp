/*
 * Passes requests for named sounds to the SfxManager found on the same object, plays sounds when a
 * level is won or lost, and holds the device's master gain at the configured level. The static
 * helpers reach it through the instance set in Awake and return an empty handle when the instance
 * or its SfxManager is missing.
 */
#include "audio/AudioManager.h"

#include <algorithm>
#include "audio/SfxManager.h"
#include "core/EventManager.h"
#include "core/Singleton.h"
#include "core/events/ProgressionEvents.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void AudioManager::Reflect(engine::Fields<AudioManager>& f) {
  f.Add("sfxConfigs", &AudioManager::sfxConfigs).Add("outputGainDb", &AudioManager::outputGainDb);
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
  // Order against the loading step does not matter: AddConfig only stores a configuration before
  // SfxManager::Init has run and loads its sounds at once afterwards.
  for (SfxConfig* config : sfxConfigs) sfx->AddConfig(config);
}

// The device may open after start-up (or never, headless); the gain follows it.
void AudioManager::Update() {
  engine::AudioDevice* device = engine::AudioDevice::current();
  float gain = engine::AudioMixerGroup::DecibelsToGain(outputGainDb);
  if (device && device->masterGain() != gain) device->SetMasterGain(gain);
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

PlayingSoundEffect AudioManager::PlayRisingGameSound(const std::string& id) {
  if (!instance) return {};
  Rising& series = instance->rising_[id];
  double now = engine::Time::realtimeSinceStartup();
  // Plays at 0, 0.3 and 0.6 s get pitch 1, 1.03 and 1.06; one at 1.1 s comes 0.5 s after the last
  // and starts again at 1.
  if (now - series.lastTime > RISING_PITCH_TIMEOUT) series.pitch = 1;
  series.lastTime = now;
  PlayingSoundEffect sound = PlayGameSound(id);
  // Set after the play, because starting an effect resets its source's pitch to 1.
  sound.SetPitch(series.pitch);
  series.pitch = std::min(RISING_PITCH_MAX, series.pitch + RISING_PITCH_STEP);
  return sound;
}

ENGINE_REGISTER_COMPONENT(AudioManager)
