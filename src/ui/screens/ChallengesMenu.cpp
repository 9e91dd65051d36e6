#include "ui/screens/ChallengesMenu.h"

ENGINE_REGISTER_COMPONENT(ChallengesMenu)
