#include "ui/screens/InGameMenu.h"

ENGINE_REGISTER_COMPONENT(InGameMenu)
