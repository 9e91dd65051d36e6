/*
 * Runs typed command lines and collects them, their answers and the app's messages in one bounded
 * log. The log, history and visibility are static, so Execute, BrowseHistory and Complete need no
 * component; an instance only connects that state to the app. Awake attaches the log sink and the
 * command observer, Start gets the console's own commands registered, and OnDestroy detaches both
 * hooks. Execute adds nothing to the log itself: lines arrive through OnCommandRun and OnAppLog,
 * and both go through AddLine.
 */
#include "devtools/DebugConsole.h"

#include <algorithm>
#include <cstdio>

#include "core/ResourceManager.h"
#include "core/SceneTransitionManager.h"
#include "devtools/DebugShortcuts.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiRoot.h"
#include "ui/screens/SettingsMenu.h"

#ifdef GAME_DEVTOOLS
#include "engine/overlay/DebugOverlay.h"
#endif

ENGINE_REGISTER_COMPONENT(DebugConsole)

namespace {
bool OverlayDrawing() {
#ifdef GAME_DEVTOOLS
  return engine::DebugOverlay::active();
#else
  return false;
#endif
}

// The settings menu's console gesture opens the log window.
void OpenLogWindow() {
  if (!DebugConsole::IsVisible()) DebugConsole::ShowLogWindow();
}
// The comma expression assigns the hook during static initialization and yields true for the
// constant. OpenLogWindow touches only static state, so the gesture needs no console component.
const bool kSettingsMenuConnected = (SettingsMenu::openConsoleLogWindow = &OpenLogWindow, true);
}  // namespace

void DebugConsole::Awake() {
  Singleton::SetInstance(this, instance);
  DebugShortcuts::consoleVisible = [] { return IsVisible(); };
  // The log window shows the app's log as well as the console's answers.
  logSink_ = engine::Log::AddSink(&DebugConsole::OnAppLog);
  commandObserver_ = engine::CommandRegistry::AddObserver(&DebugConsole::OnCommandRun);
  engine::CommandRegistry::Add(
      "console", "Shows or hides the console window", [] { Toggle(); }, "debug", this);
  DebugShortcuts::Add(engine::Key::Backquote, "Toggle console", [] { Toggle(); });
}

// With a ResourceManager the registration waits its turn as a loading step; without one it happens
// at once, so the commands exist either way.
void DebugConsole::Start() {
  if (ResourceManager::instance) {
    ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
  } else {
    Init();
  }
}

void DebugConsole::OnDestroy() {
  engine::Log::RemoveSink(logSink_);
  engine::CommandRegistry::RemoveObserver(commandObserver_);
  // Each instance removes its own sink and observer above, but only the current one may clear the
  // shared pointers. Otherwise destroying a duplicate would disconnect the live console.
  if (instance != this) return;
  instance = nullptr;
  DebugShortcuts::consoleVisible = nullptr;
}

void DebugConsole::Init() {
  engine::CommandRegistry::Add(
      "reset", "Resets the scene", [this] { Reset(); }, "", this);
  engine::CommandRegistry::Add(
      "toggleui", "Toggles UI visibility", [this] { ToggleUi(); }, "ui", this);
}

void DebugConsole::Reset() {
  SceneTransitionManager* scenes = SceneTransitionManager::instance;
  // A restart in the middle of a scene load would load twice.
  if (scenes && scenes->GetSceneLoadProgress() >= 1) scenes->RestartGameScene();
}

void DebugConsole::ToggleUi() {
  for (engine::GameObject* root : engine::Runtime::current().activeScene().rootObjects()) {
    for (engine::UiRoot* ui : root->GetComponentsInChildren<engine::UiRoot>(true)) {
      // Each root flips its own state, so one that was disabled while the others were enabled
      // becomes the only one enabled. Nested roots are left alone.
      if (!ui->nested()) ui->setEnabled(!ui->enabled());
    }
  }
}

void DebugConsole::OnCommandRun(std::string_view line, const engine::CommandResult& result) {
  AddLine(LogLine::Kind::Command, "> " + std::string(line));
  // This check also keeps Error lines from being empty. OnAppLog relies on that, since every
  // message ends with an empty text and would be dropped.
  if (!result.message.empty()) {
    AddLine(result.ok ? LogLine::Kind::Answer : LogLine::Kind::Error, result.message);
  }
}

engine::CommandResult DebugConsole::Execute(const std::string& command) {
  // Empty lines and immediate repeats are not stored, though they still run. Storing comes before
  // the run, so a failed command can be recalled and corrected.
  if (!command.empty() && (historyLines.empty() || historyLines.back() != command)) {
    historyLines.push_back(command);
    if (historyLines.size() > MAX_HISTORY) historyLines.erase(historyLines.begin());
  }
  // One past the newest entry, so the next step of -1 shows the newest.
  historyCursor = static_cast<int>(historyLines.size());

  engine::CommandResult result = engine::CommandRegistry::Run(command);
  if (!OverlayDrawing() && !result.message.empty()) {
    std::fprintf(result.ok ? stdout : stderr, "%s\n", result.message.c_str());
    std::fflush(result.ok ? stdout : stderr);
  }
  return result;
}

std::string DebugConsole::BrowseHistory(int step) {
  const int count = static_cast<int>(historyLines.size());
  // With three entries the cursor starts at 3: -1 gives index 2, the newest, and +1 returns to 3,
  // an empty line. At index 0 a further -1 repeats the oldest.
  historyCursor = std::clamp(historyCursor + step, 0, count);
  return historyCursor < count ? historyLines[static_cast<std::size_t>(historyCursor)] : "";
}

std::vector<std::string> DebugConsole::Complete(std::string& input) {
  std::vector<std::string> matches;
  if (input.find(' ') != std::string::npos) return matches;  // only the command name completes
  for (const std::string& name : engine::CommandRegistry::Names()) {
    std::string_view shortName = name;
    // The part after the last dot counts too: "addg" finds "progression.addgems", and if that is
    // the only match the input becomes the full name and a space. An empty input matches every
    // name.
    if (auto dot = name.rfind('.'); dot != std::string::npos) shortName.remove_prefix(dot + 1);
    if (name.starts_with(input) || shortName.starts_with(input)) matches.push_back(name);
  }
  if (matches.size() == 1) input = matches.front() + " ";
  return matches;
}

void DebugConsole::AddLine(LogLine::Kind kind, const std::string& text) {
  log.push_back({kind, text});
  while (log.size() > MAX_LOG_LINES) log.pop_front();
}

void DebugConsole::OnAppLog(const engine::LogEntry& entry) {
  using Kind = LogLine::Kind;
  // A caller that logs a failed command's answer again (the launch lines do) would show it twice.
  if (!log.empty() && log.back().kind == Kind::Error && entry.message.ends_with(log.back().text)) {
    // Only the newest line is compared, and only by its ending, so a repeated answer is recognised
    // even with a prefix in front of it.
    return;
  }
  Kind kind = entry.level == engine::LogLevel::Error     ? Kind::AppError
              : entry.level == engine::LogLevel::Warning ? Kind::AppWarning
                                                         : Kind::AppLog;
  AddLine(kind, entry.message);
}
