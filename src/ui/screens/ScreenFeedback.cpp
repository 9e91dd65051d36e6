/*
 * Forwards to the audio and vibration managers.
 */
#include "ui/screens/ScreenFeedback.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"

void ScreenFeedback::PlaySound(const std::string& name, float pitch) {
  PlayingSoundEffect sound = AudioManager::PlaySound(name);
  // Applied to the sound just started, and skipped at the default of 1.
  if (pitch != 1) sound.SetPitch(pitch);
}

void ScreenFeedback::Selection() {
  VibrationManager::Selection();
}
