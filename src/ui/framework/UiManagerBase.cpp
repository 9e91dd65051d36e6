/*
 * Drives the screens under one UI root. An Init event resets the root and empties the stack; shows
 * and hides then go through ShowElement and HideElement, which run the element's hook, switch its
 * opacity group and keep the stack up to date. The End event and the back key read that stack,
 * working on a copy because the hooks may change it. Lookups by path depend on the canvas that
 * OnInitEvent finds, so the root has to be in place before screens can be shown by name.
 */
#include "ui/framework/UiManagerBase.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/TraceLine.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VariableJoystick.h"
#include "monetization/NoInternetOverlay.h"
#include "ui/framework/SafeAreaUiElement.h"

namespace Core = Events::Core;

// --- lifecycle --------------------------------------------------------------------------------

void UiManagerBase::Start() {
  if (!transform().parent()) {
    // The first parentless manager to start keeps the main role; a later one logs the error but
    // still adds its listeners and runs Init.
    if (main && main != this) {
      engine::Log::Error("Two UI managers qualify for main", this);
    } else {
      main = this;
      UiCommands::main = this;
    }
  }
  // Before the game's manager adds its own in Init: the root is reset before its screens show.
  if (EventManager* bus = EventManager::instance) {
    bus->AddListener<Core::Init>(this, [this] { OnInitEvent(); });
    bus->AddListener<Core::End>(this, [this] { OnEndEvent(); });
  }
  Init();
}

void UiManagerBase::OnDestroy() {
  // Only the holder clears the pointers, so destroying a second manager leaves the main one
  // reachable.
  if (main == this) main = nullptr;
  if (UiCommands::main == this) UiCommands::main = nullptr;
}

void UiManagerBase::OnInitEvent() {
  StopAllRoutines();
  engine::Transform* child = transform().Find("Canvas");
  canvas = child ? child->gameObject().GetComponent<engine::UiRoot>() : nullptr;
  if (!canvas) {
    engine::Log::Error("UI root \"Canvas\" not found", this);
    // With canvas null the lookups find nothing, and the stack must not keep elements from before
    // this Init.
    stack.clear();
    return;
  }
  PrepareRoot(*canvas);
  stack.clear();
  AdjustDragThreshold();
}

void UiManagerBase::PrepareRoot(engine::UiRoot& root) {
  // Comes before the safe area pass, since Adjust reads the reference height: at 1280 its margin
  // works out to 13 units.
  if (root.scaleMode == engine::ScaleMode::ScaleWithScreen) {
    root.referenceResolution = {576, 1280};
    root.matchWidthOrHeight = 1;
  }
  engine::GameObject& object = *root.gameObject();
  // Adjust adds to the current position, so a second pass would move the elements again: a bottom
  // inset of 33 units shifts an element by 33 - 13 = 20, and twice by 40.
  if (!safeAreaElementsAdjusted) {
    safeAreaElementsAdjusted = true;
    for (SafeAreaUiElement* e : object.GetComponentsInChildren<SafeAreaUiElement>(true)) {
      e->Adjust();
    }
  }
  // Only direct children of the root are hidden, and through their opacity groups alone: no OnHide
  // runs.
  for (engine::Transform* child : object.transform().children()) {
    auto* element = child->gameObject().GetComponent<UiElement>();
    if (!element) continue;
    if (engine::OpacityGroup* group = element->opacityGroup()) Ui::MakeInvisible(*group);
  }
}

void UiManagerBase::AdjustDragThreshold() {
  if (!engine::UiSystem::exists()) return;
  engine::UiSystem& system = engine::UiSystem::current();
  // Captured once, because the last line overwrites the system's value; reading it again at the
  // next Init would scale an already scaled threshold.
  if (defaultPixelDragThreshold == 0) {
    defaultPixelDragThreshold = static_cast<int>(system.dragThreshold);
  }
  // A phone's pixels are small: keep the drag distance the same in inches as on a 160 dpi screen.
  auto scaled =
      static_cast<int>(std::trunc(defaultPixelDragThreshold * engine::Screen::dpi() / 160));
  // The result never drops below the default: with a default of 10, 480 dpi gives 30, while 96 dpi
  // computes 6 and stays at 10.
  system.dragThreshold = static_cast<float>(std::max(defaultPixelDragThreshold, scaled));
}

void UiManagerBase::OnEndEvent() {
  // By handle: an OnHide may hide or destroy other elements.
  std::vector<engine::Ref<UiElement>> elements = stack;
  // Only the hook without data is called; this loop itself changes neither the opacity groups nor
  // the stack.
  for (const auto& ref : elements) {
    if (UiElement* e = ref.get()) e->OnHide();
  }
}

// --- show and hide ----------------------------------------------------------------------------

void UiManagerBase::ShowElement(UiElement& element, bool fade, bool animated, float fadeSpeed,
                                const std::any& data) {
  Trace("show", element);
  if (engine::OpacityGroup* group = element.opacityGroup()) {
    Ui::Show(*group, fade, animated, fadeSpeed);
  } else {
    engine::Log::Error("UI element \"" + element.gameObject()->name() + "\" has no opacity group",
                       &element);
  }
  if (data.has_value()) {
    element.OnShow(data);
  } else {
    // Missing data is reported, yet the hook without data still runs.
    if (element.OnShowRequiresData()) {
      engine::Log::Error(
          "UI element \"" + element.gameObject()->name() + "\" requires data passed to its OnShow",
          &element);
    }
    element.OnShow();
  }
  engine::Ref<UiElement> ref = &element;
  // An element already stacked keeps its place when shown again. As the push follows OnShow, a new
  // element shown from inside that hook lands below this one.
  if (std::find(stack.begin(), stack.end(), ref) == stack.end()) stack.push_back(ref);
}

void UiManagerBase::HideElement(UiElement& element, bool fade, bool animated, float fadeSpeed,
                                const std::any& data) {
  // An element that is already inactive gets no hook and no second fade.
  if (!Ui::IsActive(*element.gameObject())) return;
  Trace("hide", element);
  // The hook runs before the opacity group is switched, so OnHide still finds its element active.
  if (data.has_value()) {
    element.OnHide(data);
  } else {
    if (element.OnHideRequiresData()) {
      engine::Log::Error(
          "UI element \"" + element.gameObject()->name() + "\" requires data passed to its OnHide",
          &element);
    }
    element.OnHide();
  }
  if (engine::OpacityGroup* group = element.opacityGroup()) {
    Ui::Hide(*group, fade, animated, fadeSpeed);
  }
  std::erase(stack, engine::Ref<UiElement>(&element));
}

UiElement* UiManagerBase::FindByPath(const std::string& objectName) const {
  engine::UiRoot* root = canvas.get();
  engine::Transform* found = root ? root->transform().Find(objectName) : nullptr;
  if (!found) {
    engine::Log::Error("UI object \"" + objectName + "\" not found", this);
    return nullptr;
  }
  auto* element = found->gameObject().GetComponent<UiElement>();
  if (!element) engine::Log::Error("UI object \"" + objectName + "\" is not a UiElement", this);
  return element;
}

UiElement* UiManagerBase::Show(const std::string& objectName, bool fade, bool animated,
                               float fadeSpeed, const std::any& data) {
  UiElement* element = FindByPath(objectName);
  if (element) ShowElement(*element, fade, animated, fadeSpeed, data);
  return element;
}

UiElement* UiManagerBase::Hide(const std::string& objectName, bool fade, bool animated,
                               float fadeSpeed, const std::any& data) {
  UiElement* element = FindByPath(objectName);
  if (element) HideElement(*element, fade, animated, fadeSpeed, data);
  return element;
}

void UiManagerBase::Trace(const char* what, const UiElement& element) {
  if (std::ostream* out = EventManager::TraceStream()) {
    engine::TraceLine(*out) << "ui " << what << ' ' << element.TypeName();
  }
}

// --- commands and queries ---------------------------------------------------------------------

void UiManagerBase::Invoke(const std::string& methodName, const Arguments& arguments) {
  auto command = commands_.find(methodName);
  if (command == commands_.end()) {
    engine::Log::Error("UI method \"" + methodName + "\" not found", this);
    return;
  }
  // False means the argument count or a type did not fit: a command taking one string fails on an
  // empty list.
  if (!command->second(arguments)) {
    engine::Log::Error("UI method \"" + methodName + "\" called with wrong arguments", this);
  }
}

bool UiManagerBase::CanStartGame() {
  if (Ui::IsPointerOverUiControl()) return false;
  const auto& touches = engine::Input::touches();
  if (!touches.empty() && engine::UiSystem::exists()) {
    engine::UiSystem& system = engine::UiSystem::current();
    engine::GameObject* hit = system.Raycast(touches.front().position);
    // A touch on the joystick belongs to the play field. A first touch on anything else blocks the
    // start here only while the UI system also has something selected.
    bool overControl = hit && !hit->GetComponentInParent<engine::VariableJoystick>();
    if (overControl && system.selected()) return false;
  }
  return NoInternetOverlay::CanStartGame();
}

bool UiManagerBase::HandleBackButtonPress() {
  std::vector<engine::Ref<UiElement>> elements = stack;  // a handler may hide itself
  // Newest first; a handle whose element is gone yields null and is passed over.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    UiElement* e = it->get();
    if (e && e->HandleBackButton()) return true;
  }
  return false;
}
