#pragma once
// Developer keyboard shortcuts: keys, with and without Shift, bound to console command lines or
// to actions, run every frame. A key carries at most one shortcut of either kind.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/Input.h"

class DebugShortcuts : public engine::Component {
  ENGINE_COMPONENT(DebugShortcuts)
 public:
  using Action = std::function<void()>;

  template <class T>
  struct DebugShortcut {
    engine::Key key = engine::Key::Unknown;
    T command;
    T shiftCommand;
    std::string description;
    bool hasShiftCommand = false;
  };

  static void Add(engine::Key key, const std::string& consoleCommand,
                  const std::string& shiftCommand = "");
  static void Add(engine::Key key, const std::string& description, Action action,
                  Action shiftAction = {});
  static bool ConsoleShortcutExists(engine::Key key);
  static bool ActionShortcutExists(engine::Key key);
  static bool IsShiftKeyDown() { return engine::Input::shiftHeld(); }
  static std::string _GetHelpString();
  // Forgets every shortcut (a new run, or a test).
  static void Clear();

  // While it is set and answers true, shortcuts do nothing (the console window is open).
  static inline std::function<bool()> consoleVisible;

  // Binds R to "reset" and U to "toggleui" (the console's commands).
  void Awake() override;
  void Update() override;

 private:
  static inline std::vector<DebugShortcut<std::string>> consoleShortcuts;
  static inline std::vector<DebugShortcut<Action>> actionShortcuts;
};
