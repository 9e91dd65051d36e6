/*
 * Keeps two static lists, one binding keys to command lines and one to callbacks, and runs the
 * entries whose key went down this frame. Both Add overloads check both lists before storing,
 * which keeps a key unique across them. Update passes each list to the same RunPressed template,
 * with RunLine or RunAction deciding what running an entry means. Command lines go through the
 * command registry, while actions are called directly.
 */
#include "devtools/DebugShortcuts.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandRegistry.h"

using engine::Key;

ENGINE_REGISTER_COMPONENT(DebugShortcuts)

namespace {
template <class List>
bool Has(const List& list, Key key) {
  return std::any_of(list.begin(), list.end(), [key](const auto& s) { return s.key == key; });
}

// A successful answer is not logged here. A failed one is, and DebugConsole::OnAppLog drops it if
// the console has just listed the same error.
void RunLine(const std::string& line) {
  engine::CommandResult result = engine::CommandRegistry::Run(line);
  if (!result.ok) engine::Log::Error(result.message);
}

void RunAction(const DebugShortcuts::Action& action) {
  // Calling an empty std::function would throw, so an entry without an action does nothing.
  if (action) action();
}

// Runs the command (or, with Shift, the shift command) of each shortcut whose key went down this
// frame. The list is copied, since a command may add shortcuts, but only on a frame that has such
// a key: on every other frame the check is the whole cost.
template <class List, class Run>
void RunPressed(const List& shortcuts, bool shift, Run run) {
  auto pressed = [](const auto& s) { return engine::Input::GetKeyDown(s.key); };
  if (std::none_of(shortcuts.begin(), shortcuts.end(), pressed)) return;
  const List copy = shortcuts;
  for (const auto& s : copy) {
    // The copy holds the whole list, so the key is tested again for each entry.
    if (!pressed(s)) continue;
    if (!shift) {
      // Shift does not fall back to the plain command: an entry without a shift variant does
      // nothing while Shift is held.
      run(s.command);
    } else if (s.hasShiftCommand) {
      run(s.shiftCommand);
    }
  }
}
}  // namespace

bool DebugShortcuts::ConsoleShortcutExists(Key key) {
  return Has(consoleShortcuts, key);
}
bool DebugShortcuts::ActionShortcutExists(Key key) {
  return Has(actionShortcuts, key);
}

void DebugShortcuts::Add(Key key, const std::string& consoleCommand,
                         const std::string& shiftCommand) {
  const std::string keyName = engine::KeyName(key);
  // The first binding wins. A key taken in either list is reported as an error and the new command
  // is discarded.
  if (ConsoleShortcutExists(key)) {
    engine::Log::Error("Key " + keyName + " already is a console shortcut and command \"" +
                       consoleCommand + "\" can't be attached to it");
  } else if (ActionShortcutExists(key)) {
    engine::Log::Error("Key " + keyName +
                       " is registered as an action shortcut and console command \"" +
                       consoleCommand + "\" can't be attached to it");
  } else {
    consoleShortcuts.push_back({key, consoleCommand, shiftCommand, "", !shiftCommand.empty()});
  }
}

void DebugShortcuts::Add(Key key, const std::string& description, Action action,
                         Action shiftAction) {
  const std::string keyName = engine::KeyName(key);
  if (ActionShortcutExists(key)) {
    engine::Log::Error("Key " + keyName +
                       " already is an action shortcut and the new action can't be attached to it");
  } else if (ConsoleShortcutExists(key)) {
    engine::Log::Error("Key " + keyName +
                       " is registered as a console shortcut and the new action shortcut can't be "
                       "attached to it");
  } else {
    // Read before the moves below, because a moved-from std::function has an unspecified state and
    // braced initializers are evaluated left to right.
    bool hasShift = static_cast<bool>(shiftAction);
    actionShortcuts.push_back(
        {key, std::move(action), std::move(shiftAction), description, hasShift});
  }
}

void DebugShortcuts::Awake() {
  // Only the text is stored and it is looked up when the key is pressed, so DebugConsole::Init may
  // register these commands later.
  Add(Key::R, "reset");
  Add(Key::U, "toggleui");
}

void DebugShortcuts::Update() {
  // Tested once per frame, so a command in the first pass that opens the console does not hold
  // back the actions of the second.
  if (consoleVisible && consoleVisible()) return;
  const bool shift = IsShiftKeyDown();
  RunPressed(consoleShortcuts, shift, RunLine);
  RunPressed(actionShortcuts, shift, RunAction);
}

std::string DebugShortcuts::_GetHelpString() {
  std::string help;
  for (const auto& s : consoleShortcuts) {
    help += std::string(engine::KeyName(s.key)) + ": " + s.command;
    if (s.hasShiftCommand) help += " / " + s.shiftCommand;
    help += "\n";
  }
  // Command lines each end in a break, while actions put theirs in between. The text therefore
  // ends in a break only when there are commands but no actions.
  for (std::size_t i = 0; i < actionShortcuts.size(); ++i) {
    if (i > 0) help += "\n";
    help += std::string(engine::KeyName(actionShortcuts[i].key)) + ": " +
            actionShortcuts[i].description;
  }
  return help;
}

void DebugShortcuts::Clear() {
  consoleShortcuts.clear();
  actionShortcuts.clear();
}
