#include "ui/screens/ScreenFeedback.h"

// Silent until the sound and vibration managers are wired in.
void ScreenFeedback::PlaySound(const std::string& /*name*/, float /*pitch*/) {}

void ScreenFeedback::Selection() {}
