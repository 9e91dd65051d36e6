#include "ui/hud/KeyGroup.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/TweenSystem.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kActive = "Active";
constexpr const char* kInactive = "Inactive";
}  // namespace

ENGINE_REGISTER_COMPONENT(KeyGroup)

void KeyGroup::Reflect(engine::Fields<KeyGroup>& f) {
  f.Add("keyCount", &KeyGroup::keyCount);
}

void KeyGroup::Init() {
  const char* names[] = {"Key1", "Key2", "Key3"};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = ScreenParts::Child(*this, names[i]);
  if (!listenersInitialized && EventManager::instance) {
    listenersInitialized = true;
    EventManager::instance->AddListener<Events::Core::Init>(this, [this] { ShowKeys(); });
    // A key the leader picks up in the level lights the next slot.
    EventManager::instance->AddListener<Events::Progression::AddKeys>(
        this, [this](const Events::Progression::AddKeys& added) { OnKeysAdded(added.count); });
  }
}

void KeyGroup::OnKeysAdded(int count) {
  int before = keyCount;
  keyCount = std::clamp(keyCount + count, 0, static_cast<int>(keys.size()));
  ShowKeys();
  if (count <= 0) return;
  // The counter is hidden in play; a picked-up key shows it, so the player sees what he got.
  Show();
  AudioManager::PlayGameSound("key-pickup");
  if (before < keyCount && keys[static_cast<std::size_t>(before)] &&
      engine::TweenSystem::exists()) {
    engine::Transform& slot = keys[static_cast<std::size_t>(before)]->transform();
    slot.setLocalScale({1.5f, 1.5f, 1});
    engine::TweenScale(slot, 1.0f, 0.35f).SetEase(engine::Ease::OutBack).SetUpdate(true);
  }
}

void KeyGroup::ShowKeys() {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    bool held = static_cast<int>(i) < keyCount;
    ScreenParts::SetActive(ScreenParts::Child(keys[i].get(), kActive), held);
    ScreenParts::SetActive(ScreenParts::Child(keys[i].get(), kInactive), !held);
  }
}
