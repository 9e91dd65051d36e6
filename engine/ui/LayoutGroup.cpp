/*
 * Places children by rewriting their anchors, positions and, if asked, their size across the line.
 * Arrange takes the total from ContentLength, may store it as the group's own length, then walks
 * the children with a running offset. Both passes use ForEachChild, so the children measured are
 * the ones placed.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"

namespace engine {

void LayoutGroup::Reflect(Fields<LayoutGroup>& f) {
  f.Add("direction", &LayoutGroup::direction)
      .Add("padding", &LayoutGroup::padding)
      .Add("spacing", &LayoutGroup::spacing)
      .Add("childAlignment", &LayoutGroup::childAlignment)
      .Add("controlChildSize", &LayoutGroup::controlChildSize)
      .Add("fitToContent", &LayoutGroup::fitToContent);
}
ENGINE_REGISTER_COMPONENT(LayoutGroup)

namespace {

// Inactive children and those without a UiRect take up neither room nor spacing.
template <class F>
void ForEachChild(const GameObject& object, F&& f) {
  for (Transform* child : object.transform().children()) {
    GameObject& go = child->gameObject();
    if (!go.activeSelf()) continue;
    if (auto* rect = go.GetComponent<UiRect>()) f(*rect);
  }
}

}  // namespace

float LayoutGroup::ContentLength() const {
  bool vertical = direction == LayoutDirection::Vertical;
  int axis = vertical ? 1 : 0;
  float length = vertical ? padding.z + padding.w : padding.x + padding.y;
  int count = 0;
  ForEachChild(*gameObject(), [&](UiRect& r) {
    length += r.sizeDelta[axis];
    ++count;
  });
  // Gaps lie only between children: three of 40 with spacing 10 make 140 plus padding, and an
  // empty group is just its padding.
  return length + spacing * static_cast<float>(count > 0 ? count - 1 : 0);
}

bool LayoutGroup::Arrange(const Rect& rect) {
  bool vertical = direction == LayoutDirection::Vertical;
  int along = vertical ? 1 : 0, across = 1 - along;
  float content = ContentLength();
  bool resized = false;
  if (auto* own = GetComponent<UiRect>(); fitToContent && own &&
                                          own->anchorMin[along] == own->anchorMax[along] &&
                                          own->sizeDelta[along] != content) {
    own->sizeDelta[along] = content;
    resized = true;
  }
  // Still the rectangle passed in, even if the group was resized above, which is why the caller
  // must lay out again.
  Vec2 size(rect.width, rect.height);
  // Alignment: 0 start, 0.5 middle, 1 end, for each axis, in reading order (left, top).
  int column = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  float alignAlong = (vertical ? row : column) * 0.5f;
  float alignAcross = (vertical ? column : row) * 0.5f;
  float padStart[2] = {padding.x, padding.z}, padEnd[2] = {padding.y, padding.w};
  float room = size[along] - content;
  // Content too long for the group starts at the padding whatever the alignment, and overflows at
  // the far end.
  float offset = padStart[along] + (room > 0 ? room * alignAlong : 0);
  float crossRoom = size[across] - padStart[across] - padEnd[across];

  ForEachChild(*gameObject(), [&](UiRect& r) {
    if (controlChildSize) r.sizeDelta[across] = crossRoom;
    Vec2 childSize = r.sizeDelta;
    // Distances from the group's left and top edges to the child's left and top edges.
    float fromStart[2];
    fromStart[along] = offset;
    fromStart[across] = padStart[across] + (crossRoom - childSize[across]) * alignAcross;
    r.anchorMin = r.anchorMax = {0, 1};
    // The anchor is the top-left corner and y runs up, hence the minus. Distances {10, 20}, size
    // {100, 40} and a centred pivot give {60, -40}.
    r.anchoredPosition = {fromStart[0] + r.pivot.x * childSize.x,
                          -fromStart[1] - (1 - r.pivot.y) * childSize.y};
    offset += childSize[along] + spacing;
  });
  return resized;
}

}  // namespace engine
