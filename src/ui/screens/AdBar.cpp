/*
 * Switches its own object off when ads or banner ads are disabled, checking at Start and again
 * each time the core Init event is called.
 */
#include "ui/screens/AdBar.h"

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "engine/core/GameObject.h"
#include "ui/screens/ScreenAds.h"

ENGINE_REGISTER_COMPONENT(AdBar)

void AdBar::Start() {
  if (EventManager::instance) {
    EventManager::instance->AddListener<Events::Core::Init>(this, [this] { Check(); });
  }
  Check();
}

void AdBar::Check() {
  if (gameObject()->activeSelf() &&
      (!ScreenAds::AreAdsEnabled() || !ScreenAds::AreBannerAdsEnabled())) {
    gameObject()->SetActive(false);
  }
}
