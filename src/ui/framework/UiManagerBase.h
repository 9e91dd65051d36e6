#pragma once
// The base of the game's UI manager: finds the UI root under the child "Canvas", resets it at
// every Init event, keeps the stack of elements shown through it, finds elements by type or by
// path, shows and hides them with or without a payload, and runs named commands for framework
// code that does not know the game's manager class (through `main`).
//
//   auto* menu = Show<SettingsMenu>(/*fade*/ false, /*animated*/ true, /*fadeSpeed*/ 1);
//   Hide<StartMenu>(false, true, 1, 0.3f);           // with a payload
//   UiManagerBase::main->Invoke("ShowMessage", {std::string("Hello")});
//
// Every named command is also a console command in the namespace "ui" ("ui.ShowSettingsMenu").
// With the event trace on, each show and hide prints "ui show <Type>" / "ui hide <Type>".
#include <any>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/UiCommands.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandRegistry.h"
#include "engine/ui/UiRoot.h"
#include "ui/framework/UiElement.h"

class UiManagerBase : public engine::Component, public UiCommands {
  ENGINE_COMPONENT(UiManagerBase)

 public:
  using Arguments = UiCommands::Arguments;

  // The main UI manager: the first one on a root object (also the lower layers' UiCommands).
  static inline UiManagerBase* main = nullptr;

  engine::Ref<engine::UiRoot> canvas;
  std::vector<engine::Ref<UiElement>> stack;  // oldest first; the last is the top
  int defaultPixelDragThreshold = 0;          // 0 until captured
  bool safeAreaElementsAdjusted = false;

  template <class T>
  T* Show(bool fade, bool animated, float fadeSpeed, const std::any& data = {}) {
    T* element = Get<T>();
    if (element) ShowElement(*element, fade, animated, fadeSpeed, data);
    return element;
  }
  template <class T>
  T* Hide(bool fade, bool animated, float fadeSpeed, const std::any& data = {}) {
    T* element = Get<T>();
    if (element) HideElement(*element, fade, animated, fadeSpeed, data);
    return element;
  }
  // By a child path below the UI root ("Inventory/Gems"); null, with an error, when the path
  // finds nothing or no UiElement.
  UiElement* Show(const std::string& objectName, bool fade, bool animated, float fadeSpeed,
                  const std::any& data = {});
  UiElement* Hide(const std::string& objectName, bool fade, bool animated, float fadeSpeed,
                  const std::any& data = {});

  // The UI root the manager drives (the UI draws as an overlay, with no camera of its own).
  engine::UiRoot* GetUiRoot() const { return canvas.get(); }

  void Invoke(const std::string& methodName) { Invoke(methodName, {}); }
  void Invoke(const std::string& methodName, const Arguments& arguments) override;
  bool HasCommand(const std::string& methodName) const { return commands_.contains(methodName); }

  // Whether a tap may start the level: not on a UI control, and allowed by the connectivity
  // overlay.
  static bool CanStartGame();
  // Walks the stack from the top down; true at the first element that consumes the back key.
  bool HandleBackButtonPress();

  void Start() override;
  void OnDestroy() override;

  template <class T>
  static bool IsElementOfType(const UiElement* element) {
    return dynamic_cast<const T*>(element) != nullptr;
  }

 protected:
  // The game's manager registers its listeners and commands here, after the base's listeners.
  virtual void Init() {}

  template <class T>
  T* Get() const {
    engine::UiRoot* root = canvas.get();
    return root ? root->gameObject()->GetComponentInChildren<T>(true) : nullptr;
  }
  template <class T>
  bool IsActive() const;

  // A named command with typed arguments; also registered as the console command "ui.<name>".
  template <class... A, class F>
  void AddCommand(const std::string& name, const std::string& description, F handler);

  void ShowElement(UiElement& element, bool fade, bool animated, float fadeSpeed,
                   const std::any& data);
  void HideElement(UiElement& element, bool fade, bool animated, float fadeSpeed,
                   const std::any& data);

 private:
  void OnInitEvent();
  void OnEndEvent();
  void PrepareRoot(engine::UiRoot& root);
  void AdjustDragThreshold();
  UiElement* FindByPath(const std::string& objectName) const;
  static void Trace(const char* what, const UiElement& element);

  template <class T>
  static bool ArgumentAs(const std::any& value, T& out);
  template <class... A, std::size_t... I>
  static bool UnpackArguments(const Arguments& arguments, std::tuple<A...>& out,
                              std::index_sequence<I...>);

  std::unordered_map<std::string, std::function<bool(const Arguments&)>> commands_;
};

// --- templates --------------------------------------------------------------------------------

#include "ui/framework/Ui.h"

template <class T>
bool UiManagerBase::IsActive() const {
  T* element = Get<T>();
  return element && Ui::IsActive(*element->gameObject());
}

template <class T>
bool UiManagerBase::ArgumentAs(const std::any& value, T& out) {
  if (const T* exact = std::any_cast<T>(&value)) {
    out = *exact;
    return true;
  }
  if constexpr (std::is_arithmetic_v<T>) {  // a boxed number of another width
    if (auto* d = std::any_cast<double>(&value)) return out = static_cast<T>(*d), true;
    if (auto* f = std::any_cast<float>(&value)) return out = static_cast<T>(*f), true;
    if (auto* i = std::any_cast<int>(&value)) return out = static_cast<T>(*i), true;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    if (auto* c = std::any_cast<const char*>(&value)) return out = *c, true;
  }
  return false;
}

template <class... A, std::size_t... I>
bool UiManagerBase::UnpackArguments(const Arguments& arguments, std::tuple<A...>& out,
                                    std::index_sequence<I...>) {
  return arguments.size() == sizeof...(A) && (ArgumentAs(arguments[I], std::get<I>(out)) && ...);
}

template <class... A, class F>
void UiManagerBase::AddCommand(const std::string& name, const std::string& description, F handler) {
  std::function<void(A...)> call = handler;
  commands_[name] = [call](const Arguments& arguments) {
    std::tuple<std::decay_t<A>...> values;
    if (!UnpackArguments(arguments, values, std::index_sequence_for<A...>{})) return false;
    std::apply(call, values);
    return true;
  };
  engine::CommandRegistry::Add(name, description, call, "ui", this);
}
