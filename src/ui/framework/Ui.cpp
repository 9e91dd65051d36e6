/*
 * Switches elements between shown and hidden by driving opacity, hit testing and activity
 * together. Show and Hide choose between an instant change and a fade, then start the animated
 * elements inside. Each path first kills the tween running on the group, so the latest request
 * wins over an unfinished one. Activity goes through SetActive and IsActive, which treat an
 * element with a UI root differently from a plain one.
 */
#include "ui/framework/Ui.h"

#include "core/App.h"
#include "engine/platform/Input.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/VariableJoystick.h"
#include "ui/framework/AnimatedUiElement.h"
#include "utils/DSceneObject.h"

using engine::GameObject;
using engine::OpacityGroup;
using engine::Tween;

void Ui::Show(OpacityGroup& group, bool fade, bool animated, float fadeSpeed) {
  if (fade) {
    FadeIn(group, fadeSpeed, false);
  } else {
    MakeVisible(group);
  }
  // Comes after the group is active, because elements that are not active are passed over.
  if (animated) PlayAppearAnimation(*group.gameObject());
}

void Ui::Hide(OpacityGroup& group, bool fade, bool animated, float fadeSpeed) {
  if (!fade && !animated) {
    MakeInvisible(group);
    return;
  }
  // The pop-out needs time to be seen, so an animated hide fades even when asked not to.
  FadeOut(group, fadeSpeed);
  // The object stays active until the fade ends, so its elements can still animate. If the group
  // was already at opacity 0, it is inactive by now and nothing plays.
  if (animated) PlayDisappearAnimation(*group.gameObject());
}

void Ui::FadeIn(OpacityGroup& group, float speed, bool nonInteractableTillFullyActive) {
  // Without this, the completion of an earlier FadeOut could deactivate the element after it was
  // shown again.
  Tween::Kill(&group);
  GameObject& object = *group.gameObject();
  if (!IsActive(object)) {
    // An element coming from hidden starts at 0 whatever opacity it was left with; one caught in
    // mid-fade keeps its value.
    group.alpha = 0;
    SetActive(object, true);
  }
  group.hitTest = true;
  group.interactable = !nonInteractableTillFullyActive;
  // From opacity 0.25 at speed 1 this gives 0.75 * 0.2 = 0.15 seconds; at speed 2, half that.
  float duration = (1 - group.alpha) * ELEMENT_FADE_DURATION / speed;
  // The tween can outlive the group, so the callback holds a handle and checks it.
  engine::Ref<OpacityGroup> ref = &group;
  auto done = [ref, nonInteractableTillFullyActive] {
    if (ref && nonInteractableTillFullyActive) ref->interactable = true;
  };
  if (duration <= 0) {
    group.alpha = 1;
    done();
    return;
  }
  engine::TweenFade(group, 1, duration)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .OnComplete(done);
}

void Ui::FadeOut(OpacityGroup& group, float speed) {
  Tween::Kill(&group);
  group.hitTest = false;  // a fading element no longer takes taps
  float duration = group.alpha * ELEMENT_FADE_DURATION / speed;
  engine::Ref<OpacityGroup> ref = &group;
  auto done = [ref] {
    // Deactivation waits for the end of the fade; earlier it would cut the fade off.
    if (ref) SetActive(*ref->gameObject(), false);
  };
  if (duration <= 0) {
    group.alpha = 0;
    done();
    return;
  }
  engine::TweenFade(group, 0, duration)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .OnComplete(done);
}

void Ui::MakeVisible(OpacityGroup& group) {
  Tween::Kill(&group);
  SetActive(*group.gameObject(), true);
  group.alpha = 1;
  group.hitTest = true;
}

void Ui::MakeInvisible(OpacityGroup& group) {
  Tween::Kill(&group);
  SetActive(*group.gameObject(), false);
  group.alpha = 0;
  group.hitTest = false;
}

namespace {

// Collects the animated elements first and tests each one only when its turn comes, so one that an
// earlier action disabled or destroyed is skipped.
template <class F>
void ForShownAnimatedElements(GameObject& parent, F&& action) {
  // By handle: an appear may enable or disable elements of the same subtree.
  std::vector<engine::Ref<AnimatedUiElement>> elements;
  for (AnimatedUiElement* e : parent.GetComponentsInChildren<AnimatedUiElement>()) {
    elements.emplace_back(e);
  }
  for (const auto& ref : elements) {
    AnimatedUiElement* e = ref.get();
    if (e && e->enabled() && Ui::IsActive(*e->gameObject())) action(*e);
  }
}

}  // namespace

void Ui::PlayAppearAnimation(GameObject& parent) {
  ForShownAnimatedElements(parent, [](AnimatedUiElement& e) { e.Appear(false); });
}

void Ui::PlayDisappearAnimation(GameObject& parent) {
  ForShownAnimatedElements(parent, [](AnimatedUiElement& e) { e.Disappear(false); });
}

bool Ui::IsActive(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  // A disabled root hides its content while the objects stay active, so the active flag alone is
  // not enough.
  const auto* root = object.GetComponentInParent<engine::UiRoot>();
  return !root || root->enabled();
}

void Ui::SetActive(GameObject& object, bool active) {
  // Runs for both kinds of element: enabling a root shows nothing while its own object is
  // inactive.
  if (active && !object.activeSelf()) object.SetActive(true);
  if (auto* root = object.GetComponent<engine::UiRoot>()) {
    // The layer changes only together with the root's state, so repeated calls do no work.
    if (root->enabled() != active) {
      root->setEnabled(active);
      DSceneObject::SetLayer(object, active ? "UI" : "Default", true);
    }
    return;
  }
  if (!active && object.activeSelf()) object.SetActive(false);
}

bool Ui::IsPointerOverUIObject() {
  return engine::UiSystem::exists() && engine::UiSystem::current().IsPointerOverUi();
}

bool Ui::IsPointerOverUiControl() {
  if (!engine::UiSystem::exists()) return false;
  engine::UiSystem& ui = engine::UiSystem::current();
  // Brings the rects up to date before the hit test.
  ui.Layout();
  GameObject* hit = ui.Raycast(engine::Input::mousePosition());
  return hit && !hit->GetComponentInParent<engine::VariableJoystick>();
}

const engine::AnimationCurve& Ui::GetElasticEase() {
  return App::GetUiElasticEase();
}
