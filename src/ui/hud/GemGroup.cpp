#include "ui/hud/GemGroup.h"

ENGINE_REGISTER_COMPONENT(GemGroup)
