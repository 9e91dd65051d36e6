/*
 * Moves the fill and the opacity of the loading bar once per frame. Start finds the parts and sets
 * them to zero; Update then asks CurrentTarget for the goal, lets Advance move the fill, and
 * raises the opacity from the second update on. Without a fill image nothing moves, while a
 * missing opacity group only removes the fade.
 */
#include "core/LoadingBar.h"

#include <algorithm>

#include "core/App.h"
#include "core/GameTime.h"
#include "core/ResourceManager.h"
#include "core/SceneTransitionManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

float LoadingBar::CurrentTarget() {
  const ResourceManager* resources = ResourceManager::instance;
  float queue = resources ? resources->GetLoadingProgress() : 0;
  const SceneTransitionManager* transition = SceneTransitionManager::instance;
  float scene = transition ? transition->GetSceneLoadProgress() : 0;
  // With half the queue done and no scene progress yet, the target is 0.9 * 0.5 + 0.1 * 0 = 0.45.
  return LOADING_QUEUE_SHARE * queue + (1 - LOADING_QUEUE_SHARE) * scene;
}

void LoadingBar::Start() {
  canvasGroup = GetComponent<engine::OpacityGroup>();
  engine::Transform* fillChild = transform().Find(FILL_PATH);
  fill = fillChild ? fillChild->gameObject().GetComponent<engine::Image>() : nullptr;
  if (!fill) {
    engine::Log::Error("LoadingBar needs an image at \"" + std::string(FILL_PATH) + "\"", this);
    return;
  }
  if (canvasGroup) canvasGroup->alpha = 0;
  fill->fillAmount = 0;
  // The accent colour goes on the image of the fill's first child; a fill that draws itself
  // (no child) takes it directly.
  engine::Image* coloured = fill.get();
  if (fillChild->childCount() > 0) {
    if (auto* image = fillChild->GetChild(0)->gameObject().GetComponent<engine::Image>())
      coloured = image;
  }
  coloured->color = App::GetSignatureColor();
  targetProgress = 0;
  progressChangeStep = 0;
}

void LoadingBar::Update() {
  if (!fill) return;
  Advance(CurrentTarget());
  if (!firstUpdate) FadeIn();
  firstUpdate = false;
}

void LoadingBar::Advance(float target) {
  if (!fill) return;
  float& amount = fill->fillAmount;
  if (amount == target) return;
  // The step is fixed when the target changes, so a steady target is reached in about two frames:
  // from 0 to 0.4 the step is 0.2, giving 0.2 and then 0.4.
  if (target != targetProgress) {
    targetProgress = target;
    progressChangeStep = (target - amount) / 2;
  }
  // Also corrects a last step that overshot through rounding.
  if (amount > target) {
    amount = target;
  } else {
    amount = std::min(1.0f, amount + progressChangeStep);
  }
}

void LoadingBar::FadeIn() {
  if (!canvasGroup) return;
  canvasGroup->alpha =
      std::min(1.0f, canvasGroup->alpha + FADE_IN_SPEED * GameTime::UnscaledDeltaTime());
}

ENGINE_REGISTER_COMPONENT(LoadingBar)
