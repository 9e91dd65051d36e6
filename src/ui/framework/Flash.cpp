/*
 * Only registers the type, which takes its behaviour from UiElement.
 */
#include "ui/framework/Flash.h"

ENGINE_REGISTER_COMPONENT(Flash)
