#pragma once
// Lines up the active children of an element one after another, down (Vertical) or across
// (Horizontal), with padding and spacing; each child keeps its size along the line and, with
// controlChildSize, fills the group across it. childAlignment places the children when they
// leave room. With fitToContent the group's own length follows its children (for the content of
// a scroll view). The UI system arranges the children in each layout pass, before laying them out.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Font.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class LayoutDirection : std::uint8_t { Vertical, Horizontal };

class LayoutGroup : public Component {
  ENGINE_COMPONENT(LayoutGroup)
 public:
  LayoutDirection direction = LayoutDirection::Vertical;
  Vec4 padding{0, 0, 0, 0};  // left, right, top, bottom
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool controlChildSize = false;  // across the line
  bool fitToContent = false;      // along the line, when the group is not stretched that way

  static void Reflect(Fields<LayoutGroup>& f);

  // The length of the children along the line, padding and spacing included.
  float ContentLength() const;
  // Places the children in a group rectangle (its own units). True when fitToContent changed the
  // group's own size, so that it must be laid out again.
  bool Arrange(const Rect& rect);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::LayoutDirection, {"Vertical", engine::LayoutDirection::Vertical},
                  {"Horizontal", engine::LayoutDirection::Horizontal})
