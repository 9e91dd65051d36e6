#include "ui/screens/SettingsMenu.h"

#include "ui/framework/UiManagerBase.h"

bool SettingsMenu::HandleBackButton() {
  if (UiManagerBase::main) UiManagerBase::main->Invoke("HideSettingsMenu");
  return true;
}

ENGINE_REGISTER_COMPONENT(SettingsMenu)
