/*
 * Builds tweens over single UI properties from one shared template, which takes a getter, a
 * setter, an end value and a duration. The template makes both accessors reach the component
 * through a handle and sets the component as the tween's target. The public functions only choose
 * the value type and the field, so two of them that write the same field compete when run
 * together.
 */
#include "engine/ui/UiTweens.h"

namespace engine {
namespace {

// Reaches the component through a handle, so a tween that outlives it touches nothing.
template <class T, class C, class Get, class Set>
Tween On(C& component, Get get, Set set, const T& end, float duration) {
  // The lambdas copy this handle rather than the reference, because they run after this call has
  // returned. Once the component is gone, the getter yields T{} and the setter does nothing.
  Ref<C> ref = &component;
  Tween t = Tween::To<T>([ref, get] { return ref ? get(*ref) : T{}; },
                         [ref, set](const T& v) {
                           if (ref) set(*ref, v);
                         },
                         end, duration);
  t.SetTarget(&component);
  return t;
}

}  // namespace

Tween TweenFade(OpacityGroup& group, float end, float duration) {
  return On<float>(
      group, [](OpacityGroup& g) { return g.alpha; }, [](OpacityGroup& g, float a) { g.alpha = a; },
      end, duration);
}

Tween TweenFill(Image& image, float end, float duration) {
  return On<float>(
      image, [](Image& i) { return i.fillAmount; }, [](Image& i, float f) { i.fillAmount = f; },
      end, duration);
}

Tween TweenColor(Graphic& graphic, const Color& end, float duration) {
  return On<Color>(
      graphic, [](Graphic& g) { return g.color; }, [](Graphic& g, const Color& c) { g.color = c; },
      end, duration);
}

// Leaves red, green and blue alone, whereas TweenColor writes the whole colour, alpha included.
Tween TweenFadeColor(Graphic& graphic, float endAlpha, float duration) {
  return On<float>(
      graphic, [](Graphic& g) { return g.color.a; }, [](Graphic& g, float a) { g.color.a = a; },
      endAlpha, duration);
}

Tween TweenAnchorPos(UiRect& rect, Vec2 end, float duration) {
  return On<Vec2>(
      rect, [](UiRect& r) { return r.anchoredPosition; },
      [](UiRect& r, Vec2 p) { r.anchoredPosition = p; }, end, duration);
}

// Writes x alone, so it can run beside TweenAnchorPosY; TweenAnchorPos would overwrite both.
Tween TweenAnchorPosX(UiRect& rect, float end, float duration) {
  return On<float>(
      rect, [](UiRect& r) { return r.anchoredPosition.x; },
      [](UiRect& r, float x) { r.anchoredPosition.x = x; }, end, duration);
}

Tween TweenAnchorPosY(UiRect& rect, float end, float duration) {
  return On<float>(
      rect, [](UiRect& r) { return r.anchoredPosition.y; },
      [](UiRect& r, float y) { r.anchoredPosition.y = y; }, end, duration);
}

}  // namespace engine
