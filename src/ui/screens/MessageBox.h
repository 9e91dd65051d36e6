#pragma once
// A message in a box (the child "Text" of "Box"); the back key closes it.
#include <string>

#include "ui/framework/UiElement.h"

class MessageBox : public UiElement {
  ENGINE_COMPONENT(MessageBox)
 public:
  void ShowMessage(const std::string& message);
  void Hide();
  bool HandleBackButton() override;
};
