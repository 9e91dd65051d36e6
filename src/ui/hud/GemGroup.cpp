/*
 * Keeps the gem number on screen in step with the balance and plays the effects of arriving gems.
 * Bus events feed new balances to display_, which only decides; Update asks for that decision each
 * frame and turns it into label text and tweens. Absorbed particles go through feedback_, which
 * throttles sound, pop and haptics, and a particle may also release a waiting count. Init has to
 * run first, as it finds the label and icon and subscribes to the bus.
 */
#include "ui/hud/GemGroup.h"

#include "core/EventManager.h"
#include "core/GameTime.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "core/events/UiEvents.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "progression/GemManager.h"
#include "progression/LevelManager.h"
#include "ui/screens/ScreenFeedback.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kIcon = "Icon";
constexpr const char* kText = "Text";
}  // namespace

namespace Progression = Events::Progression;

ENGINE_REGISTER_COMPONENT(GemGroup)

int GemGroup::Balance() {
  return GemManager::instance ? GemManager::instance->gemCount : 0;
}

float GemGroup::Now() {
  return GameTime::RealTimeSinceStart();
}

void GemGroup::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GemGroup::Init() {
  Singleton::SetInstance(this, instance);
  text = ScreenParts::Get<engine::Text>(gameObject(), kText);
  icon = ScreenParts::Child(*this, kIcon);
  // Both pops shrink back to the scales read here, so they have to be read while the parts are at
  // rest.
  if (text) initialTextScale = text->transform().localScale();
  if (icon) initialIconScale = icon->transform().localScale();
  // Init may run again: the flag keeps each event to one listener, and it stays false without a
  // bus so that a later call can still subscribe.
  if (!listenersInitialized && EventManager::instance) {
    listenersInitialized = true;
    EventManager& bus = *EventManager::instance;
    bus.AddListener<Events::Core::Init>(this, [this] { Reset(); });
    bus.AddListener<Progression::AddGems>(this, [this](const Progression::AddGems& e) {
      if (e.count != 1) return;  // larger gains sound through their particles
      PlayGemSound();
      PopIcon();
    });
    bus.AddListener<Progression::GemCountChanged>(
        this, [this](const Progression::GemCountChanged& e) { display_.Change(e.gemCount); });
    bus.AddListener<Events::UI::GemParticleAbsorbed>(this, [this] { OnParticleAbsorbed(); });
  }
  Reset();
}

void GemGroup::Reset() {
  display_.Reset(Balance());
  ShowCount(display_.count());
  countTweener.Kill();
  countScaleTweener.Kill();
  feedback_.ResetPitch();
}

void GemGroup::Show() {
  gameObject()->SetActive(true);
  display_.Change(Balance());
}

void GemGroup::ShowCount(int value) {
  // Kept even without a label, so that ShownCount has a number to fall back on.
  lastWritten_ = value;
  if (text) text->text = std::to_string(value);
}

int GemGroup::ShownCount() const {
  return text ? GemCountDisplay::ParseShown(text->text, lastWritten_) : lastWritten_;
}

void GemGroup::Update() {
  GemCountDisplay::Frame frame = display_.Update(Now());
  // The running count is killed before a number is shown, or its next step would write over that
  // number.
  if (frame.killCount) countTweener.Kill();
  if (frame.showNow) ShowCount(*frame.showNow);
  if (frame.startCount) StartCount();
  if (!frame.pop && !frame.showNow) return;
  // Brings an earlier pop to its end first, so that changes less than 0.2 s apart do not leave two
  // tweens on one scale.
  countScaleTweener.Complete();
  if (frame.pop && text) {
    text->transform().setLocalScale(ADD_GEM_TEXT_SCALE);
    countScaleTweener = engine::TweenScale(text->transform(), initialTextScale, 0.2f)
                            .SetEase(engine::Ease::Linear)
                            .SetUpdate(true);
  }
}

// Counts from the number shown to the new balance: up over 0.75 s, down over 0.4 s.
void GemGroup::StartCount() {
  if (!text) return;
  // Starting from the label lets a count that was cut short go on from where it stood: at 40 with
  // a new balance of 100, it runs from 40 to 100.
  tweeningCount = ShownCount();
  countTweener.Kill();
  float seconds = display_.countIncreased() ? 0.75f : 0.4f;
  engine::Ref<GemGroup> self = this;
  countTweener = engine::Tween::To<float>(
                     [self] { return self ? static_cast<float>(self->tweeningCount) : 0.0f; },
                     [self](float v) {
                       if (!self) return;
                       self->tweeningCount = static_cast<int>(std::lround(v));
                       self->ShowCount(self->tweeningCount);
                     },
                     static_cast<float>(display_.countAfterAnimation()), seconds)
                     .SetEase(engine::Ease::OutQuad)
                     .SetUpdate(true)
                     .SetTarget(text.get());
}

void GemGroup::ForceFinishAnimations() {
  // Reaches the running count through its target, the label, which StartCount sets on the tween.
  if (text) engine::Tween::Complete(text.get());
}

void GemGroup::OnParticleAbsorbed() {
  PlayGemSound();
  PopIcon();
  if (display_.ParticleArrived()) StartCount();
  if (feedback_.Tick(Now())) ScreenFeedback::Selection();
}

void GemGroup::PlayGemSound() {
  bool bonus = LevelManager::instance && LevelManager::instance->bonusActivated;
  if (auto pitch = feedback_.Sound(Now(), bonus)) ScreenFeedback::PlaySound("gem-pickup", *pitch);
}

void GemGroup::PopIcon() {
  if (!icon || !feedback_.Pop(Now())) return;
  // Pops may come 0.03 s apart while the shrink takes 0.05 s, so the old tween is completed before
  // a new one starts.
  gemScaleTweener.Complete();
  icon->transform().setLocalScale(GEM_ABSORB_SCALE);
  gemScaleTweener = engine::TweenScale(icon->transform(), initialIconScale, 0.05f)
                        .SetEase(engine::Ease::Linear)
                        .SetUpdate(true);
}
