/*
 * Turns each message into a LogEntry, prints it to stderr while console output is on, and then
 * hands it to every registered sink in the order they were added. All of it works on one shared
 * LogState.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
namespace {

struct SinkEntry {
  int id;
  Log::Sink sink;
};

struct LogState {
  std::vector<SinkEntry> sinks;
  int nextId = 1;
  bool console = true;
};

// Built on first use, so logging works even during static initialisation in other source files.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Log:
      return "log";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "log";
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
  // The text is copied, so a sink may keep the entry after the caller's message and context object
  // are gone.
  LogEntry entry{level, std::string(message), context ? context->ToString() : std::string()};
  LogState& state = State();
  if (state.console) {
    if (entry.context.empty()) {
      std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
    } else {
      std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), entry.message.c_str(),
                   entry.context.c_str());
    }
  }
  // Copy: a sink may add or remove sinks.
  auto sinks = state.sinks;
  // A sink removed during this pass still gets this entry, and one added during it starts with the
  // next.
  for (auto& s : sinks) s.sink(entry);
}

void Log::Info(std::string_view message, const Object* context) {
  Write(LogLevel::Log, message, context);
}
void Log::Warning(std::string_view message, const Object* context) {
  Write(LogLevel::Warning, message, context);
}
void Log::Error(std::string_view message, const Object* context) {
  Write(LogLevel::Error, message, context);
}

int Log::AddSink(Sink sink) {
  LogState& state = State();
  // Ids count up and are not reused, so removing an old id cannot hit a newer sink.
  int id = state.nextId++;
  state.sinks.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [id](const SinkEntry& s) { return s.id == id; });
}

void Log::SetConsoleOutput(bool enabled) {
  State().console = enabled;
}

}  // namespace engine
