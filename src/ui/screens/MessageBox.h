#pragma once
// A message in a box (the child "Text" of "Box"); its button and the back key close it.
//
// A message is a line or two for the player; a longer one (a server's error body, a runaway
// string) is cut to MAX_MESSAGE_CHARACTERS, which fit above the button in three or four lines,
// and ends in an ellipsis, so the box stays readable and its layout cheap.
#include <cstddef>
#include <string>
#include <string_view>

#include "ui/framework/UiElement.h"

class MessageBox : public UiElement {
  ENGINE_COMPONENT(MessageBox)
 public:
  static constexpr std::size_t MAX_MESSAGE_CHARACTERS = 80;
  static constexpr const char* ELLIPSIS = "\u2026";

  void ShowMessage(const std::string& message);
  // The message as the box shows it: whole, or its first characters and the ellipsis.
  static std::string Capped(std::string_view message);
  void Hide();
  bool HandleBackButton() override;
  void Start() override;
};
