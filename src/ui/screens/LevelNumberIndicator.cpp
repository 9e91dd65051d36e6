#include "ui/screens/LevelNumberIndicator.h"

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "progression/ChallengesManager.h"
#include "progression/LevelManager.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kPlateText = "Plate/Text";
}  // namespace

ENGINE_REGISTER_COMPONENT(LevelNumberIndicator)

void LevelNumberIndicator::Start() {
  // The flag keeps a repeated Start from adding a second listener.
  if (!listening_ && EventManager::instance) {
    listening_ = true;
    EventManager::instance->AddListener<Events::Core::Init>(this, [this] { Refresh(); });
  }
  Refresh();
}

void LevelNumberIndicator::Refresh() {
  ChallengesManager* challenges = ChallengesManager::instance;
  std::string text = challenges && challenges->IsAnyChallengeActive()
                         ? "Challenge #" + std::to_string(challenges->GetActiveChallengeNumber())
                         : "Level " + std::to_string(LevelManager::instance
                                                         ? LevelManager::instance->commonLevelNumber
                                                         : 1);
  ScreenParts::SetText(gameObject(), kPlateText, text);
}
