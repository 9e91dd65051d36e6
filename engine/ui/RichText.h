#pragma once
// The rich-text subset of UI text: <size=N%>, <color=#RRGGBB> and <b>, each closed by its end tag
// (</size>, </color>, </b>) and nestable. Anything else in angle brackets, an unknown tag, a bad
// value or an end tag with nothing open, is shown as it stands.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextStyle {
  float scale = 1;  // of the text's size
  bool bold = false;
  bool colored = false;
  Color color;  // replaces the text's own colour when colored
  bool operator==(const TextStyle&) const = default;
};

struct RichText {
  std::u32string chars;              // what is shown, tags removed
  std::vector<std::uint16_t> style;  // per character, an index into styles
  std::vector<TextStyle> styles;     // styles[0] is the plain style

  static RichText Parse(std::string_view utf8);
};

}  // namespace engine
