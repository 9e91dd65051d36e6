/*
 * Registers the overlay type; its whole behavior is in the class.
 */
#include "ui/framework/WaitOverlay.h"

ENGINE_REGISTER_COMPONENT(WaitOverlay)
