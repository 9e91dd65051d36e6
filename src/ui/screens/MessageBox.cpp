#include "ui/screens/MessageBox.h"

#include "core/ChildPaths.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/framework/UiManagerBase.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kBoxCloseButton = "Box/CloseButton";
}  // namespace

namespace {
constexpr const char* kTextPath = "Box/Text";
}  // namespace

void MessageBox::ShowMessage(const std::string& message) {
  engine::Transform* text = ChildPaths::Find(transform(), kTextPath);
  if (auto* label = text ? text->gameObject().GetComponent<engine::Text>() : nullptr) {
    label->text = message;
  }
}

void MessageBox::Hide() {
  if (UiManagerBase::main) UiManagerBase::main->Hide<MessageBox>(false, true, 1);
}

bool MessageBox::HandleBackButton() {
  Hide();
  return true;
}

void MessageBox::Start() {
  ScreenParts::Bind(ScreenParts::Child(*this, kBoxCloseButton), [this] { Hide(); });
}

ENGINE_REGISTER_COMPONENT(MessageBox)
