#pragma once
// A message in a box (the child "Text" of "Box"); its button and the back key close it.
#include <string>

#include "ui/framework/UiElement.h"

class MessageBox : public UiElement {
  ENGINE_COMPONENT(MessageBox)
 public:
  void ShowMessage(const std::string& message);
  void Hide();
  bool HandleBackButton() override;
  void Start() override;
};
