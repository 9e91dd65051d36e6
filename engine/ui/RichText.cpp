/*
 * Splits marked-up text into plain characters and a style index for each, in one pass. Parse hands
 * what follows each '<' to ReadTag; a recognised tag changes a stack and the style in force, and
 * anything else is copied as text. Characters and indices are appended together, so both arrays
 * keep the same length.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/render/Font.h"

namespace engine {
namespace {

// The order matters: Parse uses these values as indices into its stacks.
enum class Tag { Size, Color, Bold };

struct ParsedTag {
  Tag tag;
  bool closing = false;
  TextStyle change;  // what an opening tag sets
};

std::optional<float> Percent(std::u32string_view v) {
  if (v.size() < 2 || v.back() != U'%') return std::nullopt;
  std::string digits;
  for (char32_t c : v.substr(0, v.size() - 1)) {
    // Narrowing to char could otherwise turn a foreign character into a digit, as U+0135 would
    // become '5'.
    if (c > 0x7f) return std::nullopt;
    digits += static_cast<char>(c);
  }
  float value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The number must use up all the text, so "12x%" fails. The negated range test also refuses NaN,
  // which from_chars can return.
  if (ec != std::errc() || end != digits.data() + digits.size() || !(value > 0 && value <= 1000))
    return std::nullopt;
  return value / 100;
}

std::optional<Color> Hex(std::u32string_view v) {
  if (v.size() != 7 || v[0] != U'#') return std::nullopt;
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    for (char32_t c : v.substr(1 + 2 * i, 2)) {
      int digit = c >= U'0' && c <= U'9'   ? static_cast<int>(c - U'0')
                  : c >= U'a' && c <= U'f' ? static_cast<int>(c - U'a') + 10
                  : c >= U'A' && c <= U'F' ? static_cast<int>(c - U'A') + 10
                                           : -1;
      if (digit < 0) return std::nullopt;
      // Two digits make a channel: "80" gives 8 * 16 + 0 = 128.
      value = value * 16 + digit;
    }
    channels[i] = value;
  }
  return Color{channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, 1};
}

// The tag between '<' and '>', or nothing when it is not one of ours.
std::optional<ParsedTag> ReadTag(std::u32string_view body) {
  if (body == U"b") return ParsedTag{Tag::Bold, false, {.bold = true}};
  if (body == U"/b") return ParsedTag{Tag::Bold, true, {}};
  if (body == U"/size") return ParsedTag{Tag::Size, true, {}};
  if (body == U"/color") return ParsedTag{Tag::Color, true, {}};
  if (body.starts_with(U"size=")) {
    if (auto scale = Percent(body.substr(5))) return ParsedTag{Tag::Size, false, {.scale = *scale}};
  }
  if (body.starts_with(U"color=")) {
    if (auto color = Hex(body.substr(6))) {
      return ParsedTag{Tag::Color, false, {.colored = true, .color = *color}};
    }
  }
  return std::nullopt;
}

}  // namespace

RichText RichText::Parse(std::string_view utf8) {
  RichText out;
  out.styles.push_back({});
  std::u32string all = DecodeUtf8(utf8);
  // One stack per tag kind; the style in force combines their tops.
  std::vector<TextStyle> stacks[3];
  // Separate stacks let tags of different kinds overlap: in "<b><size=50%>x</b>y" the y is no
  // longer bold but still half size.
  auto current = [&] {
    TextStyle s;
    if (!stacks[0].empty()) s.scale = stacks[0].back().scale;
    if (!stacks[1].empty()) s.colored = true, s.color = stacks[1].back().color;
    s.bold = !stacks[2].empty();
    // Equal styles share one entry, so text after the last end tag gets index 0 again.
    auto found = std::find(out.styles.begin(), out.styles.end(), s);
    if (found == out.styles.end()) {
      out.styles.push_back(s);
      return static_cast<std::uint16_t>(out.styles.size() - 1);
    }
    return static_cast<std::uint16_t>(found - out.styles.begin());
  };
  std::uint16_t style = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == U'<') {
      std::size_t close = all.find(U'>', i + 1);
      std::optional<ParsedTag> tag;
      if (close != std::u32string::npos) {
        tag = ReadTag(std::u32string_view(all).substr(i + 1, close - i - 1));
      }
      std::vector<TextStyle>* stack = tag ? &stacks[static_cast<int>(tag->tag)] : nullptr;
      if (tag && tag->closing && stack->empty()) tag.reset();  // nothing to close: plain text
      if (tag) {
        if (tag->closing) {
          stack->pop_back();
        } else {
          stack->push_back(tag->change);
        }
        style = current();
        // Lands on the '>', and the loop's own step moves past it.
        i = close;
        continue;
      }
    }
    // After a '<' that opens no tag only that character is copied, so in "a < b <b>c" the scan
    // goes on and still finds the real tag.
    out.chars += all[i];
    out.style.push_back(style);
  }
  return out;
}

}  // namespace engine
