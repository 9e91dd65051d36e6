#include "game/CameraMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Silhouette.h"
#include "game/EnemyHouseScript.h"

ENGINE_REGISTER_COMPONENT(CameraMovement)

namespace {

constexpr float kSeaMargin = 1;  // how much shore and sea may show past the island's edge
constexpr float kCounterHalfHeight = 0.7f;  // a house counter's plate, above its middle

}  // namespace

void CameraMovement::Reflect(engine::Fields<CameraMovement>& f) {
  f.Add("target", &CameraMovement::target);
  f.Add("underTopBar", &CameraMovement::underTopBar);
  f.Add("leaderHighest", &CameraMovement::leaderHighest);
  f.Add("leaderLowest", &CameraMovement::leaderLowest);
  f.Add("leaderLowestForCounters", &CameraMovement::leaderLowestForCounters);
}

void CameraMovement::Start() {
  RecordFirstPosition();
}

void CameraMovement::RecordFirstPosition() {
  if (firstPosRecorded_) return;
  firstPosRecorded_ = true;
  firstCameraPos = transform().position();
}

void CameraMovement::AtStart() {
  RecordFirstPosition();  // the level loader may call this before our first frame
  transform().setPosition(firstCameraPos);
  shores_.reset();
  if (!target) return;
  // What the camera follows stays in sight: where a house hides him, he shows through it.
  if (!target->GetComponent<engine::Silhouette>()) target->AddComponent<engine::Silhouette>();
  groundHeight = target->transform().position().y;
  engine::Vec3 toTarget = target->transform().position() - firstCameraPos;
  cameraDistance = glm::length(toTarget);
  unitVector = cameraDistance > 0 ? toTarget / cameraDistance : engine::Vec3(0, 0, 1);
  shores_ = FindShores(*target);
  counters_ = FindCounters(*target);
  SnapToTarget();  // framing the island may move the first place; the level opens already framed
}

// The level's ground tiles are the children of its "Ground"; the leader is a child of the level.
std::optional<CameraMovement::Shores> CameraMovement::FindShores(const engine::GameObject& leader) {
  engine::Transform* level = leader.transform().parent();
  engine::Transform* ground = level ? level->Find("Ground") : nullptr;
  if (!ground || ground->childCount() == 0) return std::nullopt;
  Shores shores{1e9f, -1e9f};
  for (engine::Transform* tile : ground->children()) {
    float z = tile->position().z, half = std::abs(tile->lossyScale().z) / 2;
    shores.near = std::min(shores.near, z - half);
    shores.far = std::max(shores.far, z + half);
  }
  return shores;
}

std::vector<ObjectRef> CameraMovement::FindCounters(const engine::GameObject& leader) {
  std::vector<ObjectRef> counters;
  engine::Transform* level = leader.transform().parent();
  if (!level) return counters;
  for (EnemyHouseScript* house : level->gameObject().GetComponentsInChildren<EnemyHouseScript>()) {
    if (house->enemyNumText) counters.push_back(house->enemyNumText);
  }
  return counters;
}

std::optional<CameraMovement::View> CameraMovement::CurrentView() const {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera || camera->orthographic) return std::nullopt;
  engine::Vec3 forward = transform().rotation() * engine::Vec3(0, 0, 1);
  return View{std::asin(std::clamp(-forward.y, -1.0f, 1.0f)),
              std::tan(glm::radians(camera->fieldOfView / 2)), -cameraDistance * unitVector};
}

float CameraMovement::View::Reach(float fromTop, float height) const {
  float depression = pitch + std::atan((2 * fromTop - 1) * halfHeight);
  // A ray at or above the horizon never meets the ground: that reads as very far.
  if (depression <= 0.01f) return 1e4f;
  return offset.z + (offset.y - height) / std::tan(depression);
}

// The framed point keeps the island's shores at the view's edges where it can; an island shorter
// than the view keeps its far shore just under the top bar, and the sea it cannot fill shows at the
// bottom, under the controls. The leader's own place on the screen comes first.
float CameraMovement::FramedDepth(float leaderDepth) const {
  std::optional<View> view = CurrentView();
  if (!shores_ || !view) return leaderDepth;
  float nearest = shores_->near - kSeaMargin - view->Reach(1);
  float farthest = shores_->far + kSeaMargin - view->Reach(underTopBar);
  float framed = std::clamp(leaderDepth, std::min(nearest, farthest), farthest);
  float highest = leaderDepth - view->Reach(leaderHighest);
  float lowest = leaderDepth - view->Reach(leaderLowest);
  framed = std::clamp(framed, highest, lowest);
  return CountersWhole(*view, framed, leaderDepth - view->Reach(leaderLowestForCounters));
}

// A house counter the top bar cuts in half reads wrongly ("0 4" through the gem pill). The framed
// point moves on, the leader a little lower on the screen, until each counter it can bring down
// shows whole; those farther ahead stay behind the bar until he walks on.
float CameraMovement::CountersWhole(const View& view, float framed, float farthestAllowed) const {
  std::vector<float> wholeFrom;
  for (const ObjectRef& counter : counters_) {
    if (!counter || !counter->activeInHierarchy()) continue;
    engine::Vec3 top = counter->transform().position() + engine::Vec3(0, kCounterHalfHeight, 0);
    wholeFrom.push_back(top.z - view.Reach(underTopBar, top.y));
  }
  std::sort(wholeFrom.begin(), wholeFrom.end());
  for (float needed : wholeFrom) {
    if (needed > farthestAllowed) break;
    framed = std::max(framed, needed);
  }
  return framed;
}

// The camera stays above the ground the level began on: a leader falling into the sea is seen
// splashing in from above, not followed under the water.
engine::Vec3 CameraMovement::Goal() const {
  engine::Vec3 followed = target->transform().position();
  followed.y = std::max(followed.y, groundHeight);
  followed.z = FramedDepth(followed.z);
  return followed - cameraDistance * unitVector;
}

void CameraMovement::NewCameraPos() {
  if (!target) return;
  transform().setPosition(Gameplay::SmoothDamp(transform().position(), Goal(), velocity, 0.1f,
                                               engine::Time::deltaTime()));
}

void CameraMovement::SnapToTarget() {
  if (!target) return;
  transform().setPosition(Goal());
  // Leftover smoothing speed would carry the next step away from the goal.
  velocity = engine::Vec3(0);
}
