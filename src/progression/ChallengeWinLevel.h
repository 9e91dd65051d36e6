#pragma once
// The challenge of this game: winning the challenge's level finishes it.
#include "progression/Challenge.h"

class ChallengeWinLevel : public Challenge {
 public:
  ChallengeWinLevel();
  int GetTargetProgress() const override { return 1; }
};
