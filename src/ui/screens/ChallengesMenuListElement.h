#pragma once
// Marks an entry of the challenges list, so that the list's entries can be told from anything
// else placed beside them.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

class ChallengesMenuListElement : public engine::Component {
  ENGINE_COMPONENT(ChallengesMenuListElement)
};
