#include "ui/screens/WinMenu.h"

ENGINE_REGISTER_COMPONENT(WinMenu)
