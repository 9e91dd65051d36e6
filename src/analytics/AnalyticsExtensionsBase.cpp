/*
 * Registers the component on Awake and clears the shared pointer on destruction, unless another
 * object holds it.
 */
#include "analytics/AnalyticsExtensionsBase.h"

#include "core/Singleton.h"

void AnalyticsExtensionsBase::Awake() {
  Singleton::SetInstance(this, instance);
}

void AnalyticsExtensionsBase::OnDestroy() {
  if (instance == this) instance = nullptr;
}
