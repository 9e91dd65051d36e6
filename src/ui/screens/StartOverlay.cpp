/*
 * Loops a squash and stretch on the overlay's text and turns a tap into the Progression::Start
 * event. Start finds the text, stores its resting scale and subscribes to the bus; from then on
 * Init restarts the loop and Progression::Start ends it. The tap does not stop the animation
 * itself: it raises the event, and the overlay hears it like any other listener.
 */
#include "ui/screens/StartOverlay.h"

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kText = "Text";
}  // namespace

ENGINE_REGISTER_COMPONENT(StartOverlay)

void StartOverlay::Start() {
  // A second call would add both listeners again and could store a scale from the middle of a
  // squash as the resting one.
  if (initialized) return;
  initialized = true;
  text = ScreenParts::Child(*this, kText);
  if (text) initialTextScale = text->transform().localScale();
  if (EventManager::instance) {
    EventManager& bus = *EventManager::instance;
    bus.AddListener<::Events::Core::Init>(this, [this] { StartTextAnimation(); });
    bus.AddListener<::Events::Progression::Start>(this, [this] { StopTextAnimation(); });
  }
  StartTextAnimation();
}

void StartOverlay::OnClick() {
  if (EventManager::instance) EventManager::instance->Call<::Events::Progression::Start>();
}

void StartOverlay::StopTextAnimation() {
  textSequence.Kill();
  if (text) engine::Tween::Kill(text.get());
}

// A squash in x against a stretch in y, then three quick swings back and forth, then rest.
void StartOverlay::StartTextAnimation() {
  textSequence.Complete();
  textSequence.Kill();
  if (!text) return;
  engine::Tween::Kill(text.get());
  engine::Transform& t = text->transform();
  // Stopping leaves the text at whatever scale it had reached, so a new loop goes back to the
  // resting scale first.
  t.setLocalScale(initialTextScale);
  auto x = [&t](float to, float seconds) { return engine::TweenScaleX(t, to, seconds); };
  auto y = [&t](float to, float seconds) { return engine::TweenScaleY(t, to, seconds); };
  float start = TEXT_ANIMATION_INTERVAL, step = TEXT_ANIMATION_STEP;
  float swings = start + step, rest = swings + 3 * step;
  textSequence = engine::Sequence::Create();
  // With the constants, x reaches 0.92 at 0.95 s, swings to 1.08, 0.92 and 1.08 by 1.55 s, then
  // settles at 1; y runs against it with 1.064 and 0.936.
  textSequence.Insert(start, x(1 - TEXT_SCALE_CHANGE_X, step).SetEase(engine::Ease::InOutSine))
      .Insert(swings, x(1 + TEXT_SCALE_CHANGE_X, step)
                          .SetEase(engine::Ease::InOutSine)
                          .SetLoops(3, engine::LoopType::Yoyo))
      .Insert(rest, x(1, 0.25f).SetEase(engine::Ease::OutQuad))
      .Insert(start, y(1 + TEXT_SCALE_CHANGE_Y, step).SetEase(engine::Ease::InOutSine))
      .Insert(swings, y(1 - TEXT_SCALE_CHANGE_Y, step)
                          .SetEase(engine::Ease::InOutSine)
                          .SetLoops(3, engine::LoopType::Yoyo))
      .Insert(rest, y(1, 0.25f).SetEase(engine::Ease::OutQuad));
  textSequence.SetLoops(-1, engine::LoopType::Restart).SetUpdate(true);
}
