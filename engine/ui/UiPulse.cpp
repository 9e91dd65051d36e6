/*
 * Runs an endless scale tween between OnEnable and OnDisable.
 */
#include "engine/ui/UiPulse.h"

#include "engine/assets/FieldCodec.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

void UiPulse::Reflect(Fields<UiPulse>& f) {
  f.Add("scale", &UiPulse::scale).Add("halfPeriod", &UiPulse::halfPeriod);
}
ENGINE_REGISTER_COMPONENT(UiPulse)

void UiPulse::OnEnable() {
  if (!TweenSystem::exists()) return;
  transform().setLocalScale({1, 1, 1});
  // Yoyo plays each leg back in reverse, so a full pulse lasts two half periods, 1 second by
  // default.
  tween_ = TweenScale(transform(), {scale, scale, 1}, halfPeriod)
               .SetEase(Ease::InOutSine)
               .SetLoops(-1, LoopType::Yoyo)
               .SetUpdate(true);
}

void UiPulse::OnDisable() {
  // Killed before the reset, so the tween cannot overwrite the restored scale.
  tween_.Kill();
  transform().setLocalScale({1, 1, 1});
}

}  // namespace engine
