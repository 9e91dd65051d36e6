/*
 * Offers to skip the running level for a rewarded ad and draws attention to the button once the
 * level's enemy houses are gone. Update looks at the level at intervals until the pulse starts,
 * and the Init event clears both the pulse and the memory of houses for the next level. A press
 * slows game time, and both callbacks of the ad set it back to 1.
 */
#include "ui/screens/SkipLevelButton.h"

#include "core/EventManager.h"
#include "core/MessageManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/EnemyHouseScript.h"
#include "game/GameplayTypes.h"
#include "ui/framework/AnimatedUiElement.h"
#include "ui/framework/Ui.h"
#include "ui/screens/ScreenAds.h"
#include "ui/screens/ScreenParts.h"

ENGINE_REGISTER_COMPONENT(SkipLevelButton)

namespace {

constexpr float kCheckInterval = 0.25f;  // real seconds between looks at the level

// The enemy houses still standing in the level the leader is in; -1 without a
// level.
int StandingEnemyHouses() {
  engine::GameObject* leader = engine::GameObject::FindWithTag(Tags::PLAYER);
  engine::Transform* level = leader ? leader->transform().parent() : nullptr;
  // Kept apart from 0, so that a missing level is not taken for one whose houses have all fallen.
  if (!level) return -1;
  return static_cast<int>(level->gameObject().GetComponentsInChildren<EnemyHouseScript>().size());
}

}  // namespace

void SkipLevelButton::Start() {
  ScreenParts::Bind(gameObject(), [this] { OnPressed(); });
  if (listening_ || !EventManager::instance) return;
  listening_ = true;
  EventManager::instance->AddListener<Events::Core::Init>(this, [this] {
    levelHadEnemyHouses_ = false;
    SetPulsing(false);
  });
}

void SkipLevelButton::OnPressed() {
  if (!MessageManager::instance || !MessageManager::instance->AskBool("IsPlaying")) return;
  engine::Time::setTimeScale(SLOW_TIME_SCALE);
  ScreenAds::ShowRewardedAd(
      "skip-level",
      [] {
        engine::Time::setTimeScale(1);
        if (EventManager::instance) EventManager::instance->Call<Events::Progression::SkipLevel>();
      },
      [] { engine::Time::setTimeScale(1); });
}

void SkipLevelButton::Update() {
  // Unscaled time keeps the checks at their pace under a slowed time scale. Once pulsing, the
  // button stops looking until Init.
  if (pulsing_ || engine::Time::unscaledTime() < nextCheck_) return;
  nextCheck_ = engine::Time::unscaledTime() + kCheckInterval;
  CheckEnemyHouses();
}

void SkipLevelButton::CheckEnemyHouses() {
  int standing = StandingEnemyHouses();
  // Counts of 3, 1, 0 start the pulse; a level that has 0 from the start does not, as the flag
  // stays false.
  if (standing > 0) levelHadEnemyHouses_ = true;
  if (standing == 0 && levelHadEnemyHouses_ && Ui::IsActive(*gameObject())) SetPulsing(true);
}

void SkipLevelButton::SetPulsing(bool pulsing) {
  pulsing_ = pulsing;
  auto* animated = gameObject()->GetComponent<AnimatedUiElement>();
  if (!animated) return;
  if (pulsing) {
    animated->SetImportance(AnimatedUiElement::Importance::HIGH);
  } else if (animated->importance != AnimatedUiElement::Importance::NORMAL) {
    animated->importance = AnimatedUiElement::Importance::NORMAL;
    animated->KillAnimation();
  }
}
