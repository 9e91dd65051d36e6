#include "ui/screens/ChallengeStartMenu.h"

ENGINE_REGISTER_COMPONENT(ChallengeStartMenu)
