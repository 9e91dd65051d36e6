#pragma once
// Small shared types and rules of the gameplay: the exit sides of houses, the fighters' tools,
// the kinds of loot, the tags, and the helpers every steering component uses.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

enum class SoldierExitPos : int { Right = 0, Left = 1, Up = 2, Down = 3 };
enum class FightTool : int { Hand = 0, Sword = 1, Sword2 = 2, Sword3 = 3 };
enum class CollectableObject : int { Coin = 0, Stone = 1, Stone2 = 2 };

ENGINE_ENUM_NAMES(SoldierExitPos, {"Right", SoldierExitPos::Right}, {"Left", SoldierExitPos::Left},
                  {"Up", SoldierExitPos::Up}, {"Down", SoldierExitPos::Down})
ENGINE_ENUM_NAMES(FightTool, {"Hand", FightTool::Hand}, {"Sword", FightTool::Sword},
                  {"Sword2", FightTool::Sword2}, {"Sword3", FightTool::Sword3})
ENGINE_ENUM_NAMES(CollectableObject, {"Coin", CollectableObject::Coin},
                  {"Stone", CollectableObject::Stone}, {"Stone2", CollectableObject::Stone2})

namespace Tags {
inline constexpr const char* PLAYER = "Player";
inline constexpr const char* SOLDIER = "Soldier";
inline constexpr const char* ENEMY = "Enemy";
inline constexpr const char* HOUSE = "House";
inline constexpr const char* ENEMY_HOUSE = "EnemyHouse";
inline constexpr const char* UNTAGGED = "Untagged";
inline constexpr const char* RETURNED_ENEMY_HOUSE = "ReturnedEnemyHouse";
inline constexpr const char* EMPTY_ENEMY_HOUSE = "EmptyEnemyHouse";
inline constexpr const char* COIN = "Coin";
inline constexpr const char* STONE = "Stone";
inline constexpr const char* WATER = "Water";
inline constexpr const char* SOLDIER_POS = "SoldierPos";
// The tags the shipped templates and levels carry; the others are set by the code as a house
// changes hands. The shipped-assets test checks that each names some object.
inline constexpr std::array<const char*, 9> FROM_ASSETS = {
    PLAYER, SOLDIER, ENEMY, HOUSE, ENEMY_HOUSE, COIN, STONE, WATER, SOLDIER_POS};
}  // namespace Tags

using ObjectRef = engine::Ref<engine::GameObject>;
using ObjectList = std::vector<ObjectRef>;

namespace Gameplay {

// Turning angle about the vertical axis for an exit side, in degrees; false when out of range.
bool ExitAngle(SoldierExitPos side, float& degrees);
const char* FightToolName(FightTool tool);

// One easing step of the facing toward a point, never tilting (factor 0.2 per call).
void LookAtYAxis(engine::Transform& transform, const engine::Vec3& point);
// The rotation LookAtYAxis turns to, for an object at `from` rotated by `current`.
engine::Quat TurnTowardOnYAxis(const engine::Quat& current, const engine::Vec3& from,
                               const engine::Vec3& point);
engine::Vec3 MoveTowards(const engine::Vec3& from, const engine::Vec3& to, float maxDelta);
// Whether a point stands over open ground: a tile of the "Ground" layer just below it and no
// house on it (the static solid colliders of the "Ground" and "Houses" layers: what moves is no
// ground).
inline constexpr float kGroundProbeHeight = 4.0f;
inline constexpr float kGroundProbeDepth = 1.5f;
bool OverGround(const engine::Vec3& point);
// A fighter's steering step toward a point: level (his height is the physics' own, so one
// shoved off the ground falls as the leader does), never past the ground's edge (he slides along
// it or waits there), and none at all once he is off the ground.
engine::Vec3 StepOnGround(const engine::Vec3& from, const engine::Vec3& to, float maxDelta);
// A stickman whose centre is over the sea has lost his footing: the rim his round foot still rests
// on must not hold him up there, seen standing on the water (his strong drag would let him slide
// off only over seconds). Steps him off it at a run, so that he falls as off any other edge.
void StepOffTheRim(engine::Rigidbody& body);
// Whether a stickman has fallen off into the sea: below the ground's top with nothing under him.
// No push may hold him there against the island's side.
bool InTheSea(const engine::Vec3& point);
// Fighters of one side pass through each other (the leader through his soldiers): a crowd that
// presses on at a shore or round one enemy would otherwise shove its front rank into the sea.
// Set once for the physics of the run; fighters of the two sides still meet solidly.
void LetOneSidePassThrough();
// Critically damped smoothing toward a goal; keeps its state in velocity.
engine::Vec3 SmoothDamp(const engine::Vec3& current, const engine::Vec3& goal,
                        engine::Vec3& velocity, float smoothTime, float deltaTime);
// Turns a transform about the world vertical axis around a point.
void RotateAroundY(engine::Transform& transform, const engine::Vec3& point, float degrees);
// The speed per fixed step of a tuning speed, assuming 50 steps per second.
float RunSpeed(float speed);

// Reference lists: identity tests that treat destroyed entries as gone.
bool Contains(const ObjectList& list, const engine::GameObject* object);
void Remove(ObjectList& list, const engine::GameObject* object);
float Distance(const engine::GameObject& a, const engine::GameObject& b);

}  // namespace Gameplay
