/*
 * Registers the component, which adds nothing of its own to UiElement.
 */
#include "ui/screens/BonusLevelGroup.h"

ENGINE_REGISTER_COMPONENT(BonusLevelGroup)
