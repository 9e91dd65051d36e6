#include "progression/ChallengeWinLevel.h"

ChallengeWinLevel::ChallengeWinLevel() = default;
