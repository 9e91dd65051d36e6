#include "ui/hud/ProgressBar.h"

ENGINE_REGISTER_COMPONENT(ProgressBar)
