#pragma once
// The offer over the challenges list to unlock a challenge with a rewarded video. Its "Box" holds
// "TopBar/Title" and "Buttons/Start" (watch the video); its close button hands back to the menu.
#include <functional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

class ChallengesMenuVideoLockBox : public engine::Component {
  ENGINE_COMPONENT(ChallengesMenuVideoLockBox)
 public:
  // Titles the offer for a challenge (0-based) and makes its start button run onStart alone.
  void Open(int challengeIndex, std::function<void()> onStart);
  // Closes the box through the challenges menu above it.
  void OnClosePressed();
};
