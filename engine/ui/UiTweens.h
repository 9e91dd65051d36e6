#pragma once
// Tweens of UI properties. Each is bound to its component (SetTarget), so it dies quietly with it
// and answers Tween::Kill(component) and Tween::Complete(component).
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/UiRect.h"

namespace engine {

Tween TweenFade(OpacityGroup& group, float end, float duration);
Tween TweenFill(Image& image, float end, float duration);
Tween TweenColor(Graphic& graphic, const Color& end, float duration);
Tween TweenFadeColor(Graphic& graphic, float endAlpha, float duration);
Tween TweenAnchorPos(UiRect& rect, Vec2 end, float duration);
Tween TweenAnchorPosX(UiRect& rect, float end, float duration);
Tween TweenAnchorPosY(UiRect& rect, float end, float duration);

}  // namespace engine
