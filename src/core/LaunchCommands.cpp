/*
 * Carries the launch lines on an object of their own, from Schedule through a waiting routine to
 * the command registry. Run needs the event bus before it can listen for Init, and runs the lines
 * only after that event. Afterwards the object destroys itself.
 */
#include "core/LaunchCommands.h"

#include <cstdio>

#include "core/EventManager.h"
#include "core/events/CoreEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/CommandRegistry.h"

void LaunchCommands::Schedule(std::vector<std::string> lines) {
  if (lines.empty()) return;
  auto* holder =
      engine::GameObject::Create("Launch Commands", &engine::Runtime::current().persistentScene());
  holder->AddComponent<LaunchCommands>()->lines = std::move(lines);
}

void LaunchCommands::Start() {
  StartRoutine(Run());
}

engine::Routine LaunchCommands::Run() {
  // The bus comes with the start-up scene; Init with the game scene.
  co_await engine::WaitUntil{[] { return EventManager::instance != nullptr; }};
  // An Init raised before this line is not noticed; the routine then waits for the next one.
  EventManager::instance->AddListener<Events::Core::Init>(this, [this] { initSeen_ = true; });
  co_await engine::WaitUntil{[this] { return initSeen_; }};
  co_await engine::NextFrame{};  // let the level's first frame begin
  for (const std::string& line : lines) {
    engine::CommandResult result = engine::CommandRegistry::Run(line);
    // A failed command is logged and the remaining lines still run.
    if (!result.ok) {
      engine::Log::Error("Command \"" + line + "\" failed: " + result.message);
    } else if (!result.message.empty()) {
      std::printf("%s\n", result.message.c_str());
      // Flushed per answer, so that a reader on a pipe gets it at once.
      std::fflush(stdout);
    }
  }
  engine::Destroy(gameObject());
}
