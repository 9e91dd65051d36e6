#pragma once
// The screens' one way to the sound effects and haptics.
#include <string>

class ScreenFeedback {
 public:
  static void PlaySound(const std::string& name, float pitch = 1);
  // The light haptic tick of a selection.
  static void Selection();
};
