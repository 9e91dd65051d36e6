#include "ui/screens/FailMenu.h"

ENGINE_REGISTER_COMPONENT(FailMenu)
