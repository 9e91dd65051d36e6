/*
 * Clears the provider pointer on destruction, unless a later provider has registered over it.
 */
#include "analytics/CloudSaveManagerBase.h"

CloudSaveManagerBase::~CloudSaveManagerBase() {
  if (instance == this) instance = nullptr;
}
