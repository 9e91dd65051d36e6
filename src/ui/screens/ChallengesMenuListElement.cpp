/*
 * Registers the marker component with the engine; it adds no behaviour.
 */
#include "ui/screens/ChallengesMenuListElement.h"

ENGINE_REGISTER_COMPONENT(ChallengesMenuListElement)
