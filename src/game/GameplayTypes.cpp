#include "game/GameplayTypes.h"

#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <unordered_map>

#include "engine/assets/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using engine::Quat;
using engine::Vec3;

namespace Gameplay {

bool ExitAngle(SoldierExitPos side, float& degrees) {
  switch (side) {
    case SoldierExitPos::Right:
      degrees = 90;
      return true;
    case SoldierExitPos::Left:
      degrees = -90;
      return true;
    case SoldierExitPos::Up:
      degrees = 0;
      return true;
    case SoldierExitPos::Down:
      degrees = 180;
      return true;
  }
  // A value outside the enum leaves degrees untouched.
  return false;
}

const char* FightToolName(FightTool tool) {
  switch (tool) {
    case FightTool::Hand:
      return "Hand";
    case FightTool::Sword:
      return "Sword";
    case FightTool::Sword2:
      return "Sword2";
    case FightTool::Sword3:
      return "Sword3";
  }
  return "Hand";
}

void LookAtYAxis(engine::Transform& transform, const Vec3& point) {
  transform.setRotation(TurnTowardOnYAxis(transform.rotation(), transform.position(), point));
}

// Each call closes a fifth of the remaining angle, whatever the time step: 90 degrees becomes 72,
// then 57.6.
Quat TurnTowardOnYAxis(const Quat& current, const Vec3& from, const Vec3& point) {
  Vec3 dir = point - from;
  dir.y = 0;
  // The look rotation of a zero vector is the identity: ease toward the world's forward axis.
  Quat look(1, 0, 0, 0);
  if (glm::dot(dir, dir) > 1e-12f) look = glm::quatLookAtLH(glm::normalize(dir), Vec3(0, 1, 0));
  return glm::slerp(current, look, 0.2f);
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDelta) {
  Vec3 delta = to - from;
  float distance = glm::length(delta);
  // The last step lands exactly on the goal: 10 away with steps of 3 goes 3, 6, 9, 10.
  if (distance <= maxDelta || distance == 0) return to;
  return from + delta / distance * maxDelta;
}

namespace {
// What lies under a point, seen from above the roofs: ground, a house, or nothing (the sea).
enum class Under { Nothing, Ground, House };

// The level's ground tiles and the solid houses on them, in a grid of tile-sized cells. Steering
// asks several times per fighter and step what is under a point; a ray through the physics world
// would bring every body moved since the last question up to date each time, which grows with
// the square of the crowd. What stands still is read once and again only when it changes.
class GroundIndex {
 public:
  Under At(const Vec3& point) {
    Refresh();
    // The nearest top a ray from kGroundProbeHeight above down to kGroundProbeDepth below meets.
    float from = point.y + kGroundProbeHeight;
    float to = point.y - kGroundProbeDepth;
    const Box* nearest = nullptr;
    ForEachBoxNear(point, 0, [&](const Box& box) {
      if (point.x < box.min.x || point.x > box.max.x || point.z < box.min.z ||
          point.z > box.max.z || box.max.y < to || box.min.y > from) {
        return;
      }
      if (!nearest || std::min(box.max.y, from) > std::min(nearest->max.y, from)) nearest = &box;
    });
    if (!nearest) return Under::Nothing;
    return nearest->house ? Under::House : Under::Ground;
  }

  // Across the ground, the way out of every ground box whose rim a round foot of this radius at
  // the point still overlaps, each as long as the overlap.
  Vec3 OutOfRims(const Vec3& point, float radius) {
    Refresh();
    Vec3 out(0);
    ForEachBoxNear(point, radius, [&](const Box& box) {
      if (box.house || box.max.y < point.y - kGroundProbeDepth || box.max.y > point.y + radius) {
        return;
      }
      Vec3 closest(std::clamp(point.x, box.min.x, box.max.x), 0,
                   std::clamp(point.z, box.min.z, box.max.z));
      Vec3 away(point.x - closest.x, 0, point.z - closest.z);
      float distance = glm::length(away);
      if (distance > 0 && distance < radius) out += away / distance * (radius - distance);
    });
    return out;
  }

 private:
  struct Box {
    Vec3 min;
    Vec3 max;
    bool house;
  };
  static constexpr float kCell = 4;           // the level tool's tile
  static constexpr int kMostCellsOfOne = 64;  // a box over more is looked at from every cell

  // Rounded down; asked several times per fighter and step, so without a call to floor.
  static int Cell(float v) {
    float cells = v / kCell;
    int truncated = static_cast<int>(cells);
    return truncated - (cells < static_cast<float>(truncated));
  }

  // Each box within `reach` of the point across the ground once (a box lies in every cell it
  // covers).
  template <class Visit>
  void ForEachBoxNear(const Vec3& point, float reach, const Visit& visit) {
    int x0 = Cell(point.x - reach), x1 = Cell(point.x + reach);
    int z0 = Cell(point.z - reach), z1 = Cell(point.z + reach);
    for (int x = x0; x <= x1; ++x) {
      for (int z = z0; z <= z1; ++z) {
        auto cell = cells_.find(CellKey(x, z));
        if (cell == cells_.end()) continue;
        for (std::uint32_t index : cell->second) {
          const Box& box = boxes_[index];
          // Met again from a later cell: visited from the first cell the two share.
          if (std::max(x0, Cell(box.min.x)) != x || std::max(z0, Cell(box.min.z)) != z) continue;
          visit(box);
        }
      }
    }
    for (std::uint32_t index : large_) visit(boxes_[index]);
  }
  static std::int64_t CellKey(int x, int z) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(x))
                                         << 32 |
                                     static_cast<std::uint32_t>(z));
  }
  static int Mask() {
    static const int mask =
        1 << engine::Layers::NameToIndex("Ground") | 1 << engine::Layers::NameToIndex("Houses");
    return mask;
  }

  void Refresh() {
    std::uint64_t version = engine::Physics::StaticCollidersVersion(Mask(), false);
    if (version == version_) return;
    version_ = version;
    static const int kHouses = engine::Layers::NameToIndex("Houses");
    boxes_.clear();
    cells_.clear();
    large_.clear();
    for (const engine::StaticCollider& c : engine::Physics::StaticColliders(Mask(), false)) {
      Vec3 min = c.bounds.min();
      Vec3 max = c.bounds.max();
      auto index = static_cast<std::uint32_t>(boxes_.size());
      boxes_.push_back({min, max, c.collider->gameObject()->layer() == kHouses});
      int x0 = Cell(min.x), x1 = Cell(max.x), z0 = Cell(min.z), z1 = Cell(max.z);
      if (static_cast<std::int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMostCellsOfOne) {
        large_.push_back(index);
        continue;
      }
      for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) cells_[CellKey(x, z)].push_back(index);
      }
    }
  }

  std::uint64_t version_ = ~std::uint64_t{0};
  std::vector<Box> boxes_;
  std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> large_;
};

GroundIndex& Ground() {
  static GroundIndex ground;
  return ground;
}

Under WhatIsUnder(const Vec3& point) {
  return Ground().At(point);
}
}  // namespace

bool OverGround(const Vec3& point) {
  return WhatIsUnder(point) == Under::Ground;
}

namespace {
// Room for a fighter's feet: his centre and the points a little beyond his body's radius all
// over the ground, so he never stands on the rim where his round foot slides off. A house wall
// is no rim: he may stand against it, as one hacking it must.
bool Standable(const Vec3& p) {
  constexpr float kFoot = 0.4f;
  if (!OverGround(p)) return false;
  for (Vec3 foot : {Vec3(kFoot, 0, 0), Vec3(-kFoot, 0, 0), Vec3(0, 0, kFoot), Vec3(0, 0, -kFoot)}) {
    if (WhatIsUnder(p + foot) == Under::Nothing) return false;
  }
  return true;
}
}  // namespace

Vec3 StepOnGround(const Vec3& from, const Vec3& to, float maxDelta) {
  if (from.y < -0.1f || !OverGround(from)) return from;  // falling: steering cannot hold him
  Vec3 next = MoveTowards(from, Vec3(to.x, from.y, to.z), maxDelta);
  if (next == from || Standable(next)) return next;
  // At the edge: slide along it on whichever axis keeps him on the ground, or wait there. One
  // left on the rim by a shove may step in again.
  bool onRim = !Standable(from);
  for (Vec3 step : {next, Vec3(next.x, from.y, from.z), Vec3(from.x, from.y, next.z)}) {
    if ((step != next && Standable(step)) || (onRim && OverGround(step))) return step;
  }
  return from;
}

void StepOffTheRim(engine::Rigidbody& body) {
  constexpr float kSlip = 0.06f;  // per step: the speed of a run
  engine::Transform& t = body.transform();
  Vec3 p = t.position();
  if (WhatIsUnder(p) != Under::Nothing) return;
  auto* foot = body.gameObject()->GetComponent<engine::CapsuleCollider>();
  if (!foot) return;
  Vec3 scale = glm::abs(t.lossyScale());
  Vec3 out = Ground().OutOfRims(p, foot->radius() * std::max(scale.x, scale.z));
  float overlap = glm::length(out);
  if (overlap > 0) t.setPosition(p + out / overlap * std::min(overlap, RunSpeed(kSlip)));
}

bool InTheSea(const Vec3& point) {
  return point.y < -0.1f && WhatIsUnder(point) == Under::Nothing;
}

void LetOneSidePassThrough() {
  static const int kArmy = engine::Layers::NameToIndex("Army");
  static const int kDefenders = engine::Layers::NameToIndex("Defenders");
  static const int kLeader = engine::Layers::NameToIndex("Characters");
  for (auto [a, b] : {std::pair{kArmy, kArmy}, {kDefenders, kDefenders}, {kLeader, kArmy}}) {
    if (!engine::Physics::GetIgnoreLayerCollision(a, b))
      engine::Physics::IgnoreLayerCollision(a, b);
  }
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& goal, Vec3& velocity, float smoothTime,
                float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e to the power of -x.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - goal;
  Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  Vec3 result = goal + (change + temp) * exp;
  // Never overshoot the goal.
  if (glm::dot(goal - current, result - goal) > 0) {
    result = goal;
    // Comes out as zero, because result is now the goal.
    velocity = (result - goal) / std::max(deltaTime, 1e-6f);
  }
  return result;
}

// Position and facing turn together: (0, 0, 1) swung 90 degrees about the origin ends at (1, 0,
// 0).
void RotateAroundY(engine::Transform& transform, const Vec3& point, float degrees) {
  Quat turn = glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
  transform.setPosition(point + turn * (transform.position() - point));
  transform.setRotation(turn * transform.rotation());
}

// Gives speed itself at a 0.02 s step and half at 0.01 s, so distance per second stays the same.
float RunSpeed(float speed) {
  return speed * engine::Time::fixedDeltaTime() * 50.0f;
}

bool Contains(const ObjectList& list, const engine::GameObject* object) {
  if (!object) return false;
  return std::any_of(list.begin(), list.end(),
                     [&](const ObjectRef& r) { return r.get() == object; });
}

// Drops every match, duplicates included; a null object drops the empty entries.
void Remove(ObjectList& list, const engine::GameObject* object) {
  std::erase_if(list, [&](const ObjectRef& r) { return r.get() == object; });
}

float Distance(const engine::GameObject& a, const engine::GameObject& b) {
  return glm::distance(a.transform().position(), b.transform().position());
}

}  // namespace Gameplay
