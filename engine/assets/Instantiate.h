#pragma once
// Instantiation: a deep copy of an object tree (a template's prototype or any scene object)
// with every registered field of every component copied. References inside the copied tree are
// remapped to the copies; references outside it keep their targets. Awake and OnEnable run once
// the whole copy is there. Copies keep the originals' names.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// The copy's root takes the template's active flag and its local transform under the parent.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
GameObject* Instantiate(const Template& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

namespace detail {
// The copy, left under construction in the scene (under the parent when one is given); used by
// the loader for nested templates.
GameObject* CloneUnderConstruction(const GameObject& original, Scene& scene, Transform* parent);
}  // namespace detail

}  // namespace engine
