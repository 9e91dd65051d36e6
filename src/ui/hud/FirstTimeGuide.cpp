/*
 * Walks a newcomer through the first level and announces a cleared one, driven by bus events and a
 * per-frame Update. Init resets the state for a level, Start puts step_ at Move if it is the first
 * level, and Update carries it on to Collect and Done by watching the leader and his soldiers. The
 * search for a cleared level runs beside those steps, on other levels too. Win and Fail hide the
 * parts, and Update does nothing outside the PLAYING state.
 */
#include "ui/hud/FirstTimeGuide.h"

#include <cmath>
#include <limits>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/MessageManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "game/EnemyHouseScript.h"
#include "game/FollowedMatrix.h"
#include "game/GameplayTypes.h"
#include "game/HouseScript.h"

ENGINE_REGISTER_COMPONENT(FirstTimeGuide)

namespace {

constexpr engine::Vec2 kHandStart{20, -330};
constexpr float kHandDrag = 200;
constexpr float kPointerLift = 230;  // UI units above the house's foot

bool IsFirstLevel() {
  MessageManager* messages = MessageManager::instance;
  if (!messages) return false;
  return messages->AskInt("CommonLevel") == 1 && !messages->AskBool("IsBonusLevel") &&
         !messages->AskBool("IsChallengeLevel");
}

bool Playing() {
  return GameManager::instance && GameManager::instance->state == GameManager::State::PLAYING;
}

// A gentle bounce for the pointers, on real time.
float Bounce() {
  // The absolute value keeps the result between 0 and 18, with one hop about every 0.79 s (pi /
  // 4).
  return 18 * std::abs(std::sin(static_cast<float>(engine::Time::unscaledTime()) * 4));
}

}  // namespace

void FirstTimeGuide::Start() {
  HideAll();
  EventManager* bus = EventManager::instance;
  if (!bus) return;
  bus->AddListener<Events::Core::Init>(this, [this] { OnInit(); });
  bus->AddListener<Events::Progression::Start>(this, [this] { OnStart(); });
  bus->AddListener<Events::Progression::Win>(this, [this] { HideAll(); });
  bus->AddListener<Events::Progression::Fail>(this, [this] { HideAll(); });
}

engine::GameObject* FirstTimeGuide::Part(const char* path) const {
  engine::Transform* found = transform().Find(path);
  return found ? &found->gameObject() : nullptr;
}

void FirstTimeGuide::Show(const char* part, bool on) {
  // A missing part is skipped, and SetActive runs only on a real change, so a request may be
  // repeated.
  if (engine::GameObject* object = Part(part); object && object->activeSelf() != on) {
    object->SetActive(on);
  }
}

void FirstTimeGuide::HideAll() {
  // The hand's loop repeats without end, so it has to be killed or it would go on moving a hidden
  // hand.
  handLoop_.Kill();
  for (const char* part : {"Hand", "Pointer", "Cleared"}) Show(part, false);
}

void FirstTimeGuide::OnInit() {
  HideAll();
  step_ = Step::None;
  hadEnemyHouses_ = false;
  clearedShown_ = false;
  leader_ = engine::GameObject::FindWithTag(Tags::PLAYER);
}

void FirstTimeGuide::OnStart() {
  leader_ = engine::GameObject::FindWithTag(Tags::PLAYER);
  // The distance walked is measured from here, so the position is taken when play starts and not
  // at Init.
  if (leader_) leaderStart_ = leader_->transform().position();
  // Only Init brings step_ back to None, so a repeated Start event cannot replay the lesson.
  if (step_ != Step::None || !IsFirstLevel()) return;
  step_ = Step::Move;
  Show("Hand", true);
  PlayHand();
}

// Press, drag up, lift, again: the gesture that steers the leader.
void FirstTimeGuide::PlayHand() {
  engine::GameObject* hand = Part("Hand");
  auto* rect = hand ? hand->GetComponent<engine::UiRect>() : nullptr;
  // A level opened without the tweening system (a tool, a test) shows the hand standing still.
  if (!rect || !engine::TweenSystem::exists()) return;
  engine::Transform& t = hand->transform();
  handLoop_.Kill();
  handLoop_ = engine::Sequence::Create();
  // One pass takes 1.6 s (0.2 + 0.7 + 0.15 + 0.2 + 0.35). The callback heads the sequence so that
  // each pass begins at the bottom and at full size.
  handLoop_.AppendCallback([rect, &t] {
    rect->anchoredPosition = kHandStart;
    t.setLocalScale({1, 1, 1});
  });
  handLoop_.Append(engine::TweenScale(t, 0.82f, 0.2f))
      .Append(engine::TweenAnchorPos(*rect, kHandStart + engine::Vec2(0, kHandDrag), 0.7f)
                  .SetEase(engine::Ease::InOutSine))
      .AppendInterval(0.15f)
      .Append(engine::TweenScale(t, 1.0f, 0.2f))
      .AppendInterval(0.35f);
  handLoop_.SetLoops(-1, engine::LoopType::Restart).SetUpdate(true).SetTarget(this);
}

engine::GameObject* FirstTimeGuide::NearestFriendlyHouse() const {
  engine::Transform* level = leader_ ? leader_->transform().parent() : nullptr;
  if (!level) return nullptr;
  engine::GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  // Only houses under the leader's parent count. On equal distances the first one found stays, and
  // with no house at all the result is null.
  for (HouseScript* house : level->gameObject().GetComponentsInChildren<HouseScript>()) {
    float d = glm::length(house->transform().position() - leader_->transform().position());
    if (d < best) {
      best = d;
      nearest = house->gameObject();
    }
  }
  return nearest;
}

void FirstTimeGuide::FollowHouse() {
  engine::GameObject* house = NearestFriendlyHouse();
  engine::Camera* camera = engine::Camera::main();
  engine::GameObject* pointer = Part("Pointer");
  auto* self = GetComponent<engine::UiRect>();
  if (!house || !camera || !pointer || !self) return;
  engine::Vec3 screen = camera->WorldToScreenPoint(house->transform().position());
  engine::Vec2 local = self->ScreenToLocal({screen.x, screen.y});
  pointer->GetComponent<engine::UiRect>()->anchoredPosition =
      local + engine::Vec2(0, kPointerLift + Bounce());
}

void FirstTimeGuide::CheckCleared() {
  engine::Transform* level = leader_ ? leader_->transform().parent() : nullptr;
  if (!level) return;
  auto standing = level->gameObject().GetComponentsInChildren<EnemyHouseScript>().size();
  // An empty count means something only after an enemy house has been seen; otherwise a level
  // without any would be announced as cleared on the first look.
  if (standing > 0) hadEnemyHouses_ = true;
  if (standing > 0 || !hadEnemyHouses_) return;
  // Set even when the part is missing, so the search ends here until the next Init.
  clearedShown_ = true;
  Show("Cleared", true);
  engine::GameObject* cleared = Part("Cleared");
  if (cleared && engine::TweenSystem::exists()) {
    cleared->transform().setLocalScale({0.3f, 0.3f, 1});
    engine::TweenScale(cleared->transform(), 1.0f, 0.35f)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true);
  }
}

void FirstTimeGuide::Update() {
  if (!Playing()) return;
  if (!leader_) leader_ = engine::GameObject::FindWithTag(Tags::PLAYER);
  if (step_ == Step::Move && leader_ &&
      glm::length(leader_->transform().position() - leaderStart_) > MOVED_DISTANCE) {
    handLoop_.Kill();
    Show("Hand", false);
    step_ = Step::Collect;
    Show("Pointer", true);
  }
  // A separate if, so the frame that ends the Move step also places the pointer, or hides it again
  // when soldiers have already joined.
  if (step_ == Step::Collect) {
    auto* army = leader_ ? leader_->GetComponent<FollowedMatrix>() : nullptr;
    if (army && !army->allSoldiers.empty()) {
      Show("Pointer", false);
      step_ = Step::Done;
    } else {
      FollowHouse();
    }
  }
  if (clearedShown_) {
    if (engine::GameObject* arrow = Part("Cleared/ArrowHolder/Arrow")) {
      arrow->GetComponent<engine::UiRect>()->anchoredPosition.y = -Bounce();
    }
  } else if (engine::Time::unscaledTime() >= nextCheck_) {
    // Each look searches the level's children, so looks are spaced out. nextCheck_ begins at 0,
    // which makes the first playing frame look at once.
    nextCheck_ = engine::Time::unscaledTime() + CHECK_INTERVAL;
    CheckCleared();
  }
}
