/*
 * Registers the base element type; its default hooks are defined in the class.
 */
#include "ui/framework/UiElement.h"

ENGINE_REGISTER_COMPONENT(UiElement)
