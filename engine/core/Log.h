#pragma once
// The engine log: three levels, an optional context object, and replaceable sinks so that tests
// can capture the exact messages the system writes.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogLevel { Log, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
  std::string context;  // the context object's text form, empty without one
};

class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void Info(std::string_view message, const Object* context = nullptr);
  static void Warning(std::string_view message, const Object* context = nullptr);
  static void Error(std::string_view message, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

  // Adds a sink; returns its id for RemoveSink. The console sink (stderr) is on by default.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  static void SetConsoleOutput(bool enabled);
  static const char* LevelName(LogLevel level);
};

}  // namespace engine
