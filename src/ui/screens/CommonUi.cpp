/*
 * Publishes the component as the shared instance and serves its configuration, or one lasting
 * default object when none is set.
 */
#include "ui/screens/CommonUi.h"

#include "core/Singleton.h"
#include "engine/assets/FieldCodec.h"

void CommonUi::Reflect(engine::Fields<CommonUi>& f) {
  f.Add("config", &CommonUi::config);
}

const CommonUiConfig& CommonUi::Config() const {
  static const CommonUiConfig defaults;
  return config ? *config : defaults;
}

void CommonUi::Start() {
  Singleton::SetInstance(this, instance);
}

void CommonUi::OnDestroy() {
  // Another component being destroyed must not clear the registered one.
  if (instance == this) instance = nullptr;
}

ENGINE_REGISTER_COMPONENT(CommonUi)
