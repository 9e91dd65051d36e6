#include "ui/screens/LevelNumberIndicator.h"

ENGINE_REGISTER_COMPONENT(LevelNumberIndicator)
