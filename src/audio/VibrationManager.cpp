/*
 * Turns game events and direct calls into haptics. Start subscribes to the win and fail events and
 * queues Init as a loading step; until Init has run, androidAmplitudeSupported is false and
 * Selection stays silent. Single pulses go through Pulse and the win pattern through PlayWaveform,
 * and both ask IsOn at each call, so a changed preference applies from the next vibration.
 */
#include "audio/VibrationManager.h"

#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/events/ProgressionEvents.h"
#include "engine/platform/Haptics.h"
#include "persistence/Preferences.h"

void VibrationManager::Reflect(engine::Fields<VibrationManager>& f) {
  f.Add("config", &VibrationManager::config);
}

void VibrationManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void VibrationManager::Start() {
  // The pattern of a won level and the pulse of a failed one.
  if (EventManager::instance) {
    // Passing this as owner lets the bus prune both registrations once the component is destroyed.
    EventManager::instance->AddListener<Events::Progression::Win>(this, [] { Win(); });
    EventManager::instance->AddListener<Events::Progression::Fail>(this, [] { Fail(); });
  }
  if (ResourceManager::instance) {
    ResourceManager::instance->AddToLoadingQueue([] { Init(); }, LOADING_STEP_NAME);
  }
}

void VibrationManager::Update() {
  engine::Haptics::Update();
}

void VibrationManager::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the published manager.
  if (instance == this) instance = nullptr;
}

// The desktop back end stands for a phone of API level 26 or later: strength support is what it
// reports.
void VibrationManager::Init() {
  androidAmplitudeSupported = engine::Haptics::HasAmplitudeControl();
}

bool VibrationManager::IsOn() {
  // Without a Preferences instance, vibration counts as on.
  return !Preferences::instance || Preferences::instance->vibration;
}

void VibrationManager::Pulse(int strength) {
  if (IsOn()) engine::Haptics::Vibrate(PULSE_MS, strength);
}

void VibrationManager::Win() {
  if (IsOn()) engine::Haptics::PlayWaveform(WIN_TIMINGS_MS, WIN_STRENGTHS);
}

void VibrationManager::Fail() {
  Medium();
}

void VibrationManager::Medium() {
  Pulse(MEDIUM_STRENGTH);
}

void VibrationManager::Selection() {
  if (androidAmplitudeSupported) Pulse(SELECTION_STRENGTH);
}

void VibrationManager::Light() {
  Pulse(LIGHT_STRENGTH);
}

void VibrationManager::Heavy() {
  Pulse(HEAVY_STRENGTH);
}

ENGINE_REGISTER_COMPONENT(VibrationManager)
