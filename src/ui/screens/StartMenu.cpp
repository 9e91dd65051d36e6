#include "ui/screens/StartMenu.h"

ENGINE_REGISTER_COMPONENT(StartMenu)
