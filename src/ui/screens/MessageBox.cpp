/*
 * Puts a message into the box's label and closes the box through the UI manager. ShowMessage
 * passes its text through Capped first, and the close button and the back key share Hide.
 */
#include "ui/screens/MessageBox.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/framework/UiManagerBase.h"
#include "ui/screens/ScreenParts.h"

std::string MessageBox::Capped(std::string_view message) {
  // Characters are counted at their first byte, so the cut never splits one.
  std::size_t characters = 0;
  std::size_t cut = 0;  // where the last character that fits with the ellipsis ends
  for (std::size_t i = 0; i < message.size(); ++i) {
    if ((static_cast<unsigned char>(message[i]) & 0xC0) == 0x80) continue;
    // The 80th character only marks the cut at its first byte; the 81st triggers it. So 80
    // characters stay whole, while 81 or more become the first 79 plus the ellipsis, again 80.
    if (++characters == MAX_MESSAGE_CHARACTERS) cut = i;
    if (characters > MAX_MESSAGE_CHARACTERS) return std::string(message.substr(0, cut)) + ELLIPSIS;
  }
  return std::string(message);
}

void MessageBox::ShowMessage(const std::string& message) {
  engine::Transform* text = transform().Find("Box/Text");
  if (auto* label = text ? text->gameObject().GetComponent<engine::Text>() : nullptr) {
    label->text = Capped(message);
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
  ScreenParts::Bind(ScreenParts::Child(*this, "Box/CloseButton"), [this] { Hide(); });
}

ENGINE_REGISTER_COMPONENT(MessageBox)
