/*
 * Registers the sound manager's configuration type with the engine's asset system.
 */
#include "audio/SfxManagerConfig.h"

ENGINE_REGISTER_CONFIG(SfxManagerConfig)
