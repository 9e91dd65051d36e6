#include "ui/hud/ScoreGroup.h"

ENGINE_REGISTER_COMPONENT(ScoreGroup)
