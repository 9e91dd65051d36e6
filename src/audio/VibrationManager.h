#pragma once
// Haptic feedback through the platform's vibrator: a pattern for a won level and single pulses
// of four strengths. Every operation does nothing while the vibration switch is off.
//
//   VibrationManager::Win();
//   VibrationManager::Selection();   // only where the device can vary the strength
#include <array>

#include "audio/VibrationConfig.h"
#include "core/Singleton.h"
#include "engine/core/Component.h"

class VibrationManager : public engine::Component {
  ENGINE_COMPONENT(VibrationManager)
 public:
  static constexpr const char* LOADING_STEP_NAME = "VibrationManager";
  static constexpr int PULSE_MS = 30;
  static constexpr int SELECTION_STRENGTH = 25;
  static constexpr int LIGHT_STRENGTH = 63;
  static constexpr int MEDIUM_STRENGTH = 127;
  static constexpr int HEAVY_STRENGTH = 255;
  // Alternating off and on segments: five full-strength pulses of 40 ms.
  static constexpr std::array<int, 10> WIN_TIMINGS_MS = {0, 40, 410, 40, 635, 40, 110, 40, 110, 40};
  static constexpr std::array<int, 10> WIN_STRENGTHS = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255};

  static inline ManagerInstance<VibrationManager> instance;
  static inline bool androidAmplitudeSupported = false;

  VibrationConfig* config = nullptr;

  static void Win();
  static void Fail();
  static void Medium();
  static void Selection();
  static void Light();
  static void Heavy();

  // The loading step: asks the platform whether it can vary the strength.
  static void Init();

  static void Reflect(engine::Fields<VibrationManager>& f);
  void Awake() override;
  void Start() override;
  // Gives the platform its frame to start the waveform's later pulses.
  void Update() override;
  void OnDestroy() override;

 private:
  static bool IsOn();
  static void Pulse(int strength);
};
