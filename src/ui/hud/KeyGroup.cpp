#include "ui/hud/KeyGroup.h"

ENGINE_REGISTER_COMPONENT(KeyGroup)
