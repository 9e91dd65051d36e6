#include "core/LoadingUi.h"

#include "core/App.h"
#include "core/SafeAreaAdjustable.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

void LoadingUi::Start() {
  if (auto* rect = GetComponent<engine::UiRect>()) rect->SetStretch();
  engine::Transform* version = transform().Find(VERSION_CHILD);
  if (!version) return;
  // The label hugs the bottom edge: keep it clear of the home bar and the rounded corners.
  if (auto* safeArea = version->gameObject().GetComponent<SafeAreaAdjustable>()) safeArea->Adjust();
  if (auto* text = version->gameObject().GetComponent<engine::Text>())
    text->text = App::GetVersion();
  version->gameObject().SetActive(true);
}

ENGINE_REGISTER_COMPONENT(LoadingUi)
