/*
 * Gives each test its own engine runtime and a record of what the engine logs. LogCapture
 * registers a sink that copies entries into a list and takes it out again when destroyed, and
 * RuntimeTest holds one beside the runtime it steps.
 */
#pragma once
// A fresh runtime per test, with the log captured so that tests can assert on exact messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace testing_support {

class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetConsoleOutput(false);
    // The sink holds a pointer to this object, so the destructor must remove it by the id kept
    // here.
    id_ = engine::Log::AddSink([this](const engine::LogEntry& e) { entries.push_back(e); });
  }
  ~LogCapture() {
    engine::Log::RemoveSink(id_);
    engine::Log::SetConsoleOutput(true);
  }
  // Messages of one level, in order.
  std::vector<std::string> Messages(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (auto& e : entries) {
      if (e.level == level) out.push_back(e.message);
    }
    return out;
  }
  std::vector<std::string> Errors() const { return Messages(engine::LogLevel::Error); }
  bool Contains(const std::string& text) const {
    for (auto& e : entries) {
      if (e.message.find(text) != std::string::npos) return true;
    }
    return false;
  }
  void Clear() { entries.clear(); }

  std::vector<engine::LogEntry> entries;

 private:
  int id_;
};

class RuntimeTest : public ::testing::Test {
 protected:
  void Step(int frames = 1, float dt = 1.0f / 60.0f) { runtime->StepFrames(frames, dt); }

  // Declared before the runtime: it is built first and destroyed last, so messages from starting
  // and closing the runtime are captured too.
  LogCapture log;
  std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
};

}  // namespace testing_support
