/*
 * Registers the vibration manager's configuration type with the engine's asset system.
 */
#include "audio/VibrationConfig.h"

ENGINE_REGISTER_CONFIG(VibrationConfig)
