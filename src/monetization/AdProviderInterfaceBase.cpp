/*
 * Keeps the shared provider pointer, which OnDestroy clears only for its current holder.
 */
#include "monetization/AdProviderInterfaceBase.h"

#include "core/Singleton.h"

void AdProviderInterfaceBase::Awake() {
  Singleton::SetInstance(this, instance);
}

void AdProviderInterfaceBase::OnDestroy() {
  if (instance == this) instance = nullptr;
}
