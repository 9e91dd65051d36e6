/*
 * Asks the engine, on Start, to keep the whole scene object.
 */
#include "core/DoNotDestroyOnLoad.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"

void DoNotDestroyOnLoad::Start() {
  engine::DontDestroyOnLoad(gameObject());
}

ENGINE_REGISTER_COMPONENT(DoNotDestroyOnLoad)
