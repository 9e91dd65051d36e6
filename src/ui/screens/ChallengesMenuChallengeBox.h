#pragma once
// The page of one challenge over the challenges list: its title, what it asks of the player and
// the button that starts it. Its "Box" holds "TopBar/Title", "Description" and "Buttons/Start".
#include <functional>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

class ChallengesMenuChallengeBox : public engine::Component {
  ENGINE_COMPONENT(ChallengesMenuChallengeBox)
 public:
  // Fills the page for a challenge (0-based) and makes its start button run onStart alone.
  void Open(int challengeIndex, const std::string& description, std::function<void()> onStart);

  // The title of a challenge's page: "Challenge #" and its 1-based number.
  static std::string TitleOf(int challengeIndex);
};
