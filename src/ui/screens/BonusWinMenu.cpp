#include "ui/screens/BonusWinMenu.h"

ENGINE_REGISTER_COMPONENT(BonusWinMenu)
