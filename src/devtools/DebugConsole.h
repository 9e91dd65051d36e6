#pragma once
// The in-game command console: runs command lines through the engine's command registry, keeps
// what was typed (history, browsed with the arrow keys) and what was answered (the log window,
// which also shows the app's log), and completes command names. The developer overlay draws it;
// without one (headless runs) answers go to standard output.
//
//   DebugConsole::Execute("progression.addgems 50");   // as if typed in the console window
#include <deque>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandRegistry.h"

class DebugConsole : public engine::Component {
  ENGINE_COMPONENT(DebugConsole)
 public:
  static constexpr const char* LOADING_STEP_NAME = "DebugConsole";
  static constexpr std::size_t MAX_LOG_LINES = 500;
  static constexpr std::size_t MAX_HISTORY = 100;

  struct LogLine {
    enum class Kind { Command, Answer, Error, AppLog, AppWarning, AppError } kind;
    std::string text;
  };

  static inline ManagerInstance<DebugConsole> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The loading step: registers the console's own commands.
  void Init();

  // Runs a command line as typed and keeps it in the history. The log shows every line run
  // through the registry (shortcuts and launch lines too) with its answer. In a run without the
  // overlay the answer is also printed on standard output.
  static engine::CommandResult Execute(const std::string& command);
  static bool IsVisible() { return visible; }
  static void SetVisible(bool show) { visible = show; }
  static void ShowLogWindow() { visible = true; }
  static void Toggle() { visible = !visible; }

  static const std::deque<LogLine>& logLines() { return log; }
  static void ClearLog() { log.clear(); }
  static void ClearHistory() {
    historyLines.clear();
    historyCursor = 0;
  }
  static const std::vector<std::string>& history() { return historyLines; }
  // The history line one step older (-1) or newer (+1) than the one shown; browsing past the
  // newest gives an empty line.
  static std::string BrowseHistory(int step);
  // Command names that start with prefix. With exactly one, input becomes it and a space.
  static std::vector<std::string> Complete(std::string& input);

 private:
  static void AddLine(LogLine::Kind kind, const std::string& text);
  static void OnAppLog(const engine::LogEntry& entry);
  static void OnCommandRun(std::string_view line, const engine::CommandResult& result);
  void Reset();
  void ToggleUi();

  static inline bool visible = false;
  static inline std::deque<LogLine> log;
  static inline std::vector<std::string> historyLines;
  static inline int historyCursor = 0;  // historyLines.size() while not browsing
  int logSink_ = -1;
  int commandObserver_ = -1;
};
