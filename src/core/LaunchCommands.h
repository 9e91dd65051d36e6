#pragma once
// Console lines given at launch (the game's --exec): run in order once the game scene has had
// its first Init, each answer printed on standard output.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class LaunchCommands : public engine::Component {
  ENGINE_COMPONENT(LaunchCommands)
 public:
  std::vector<std::string> lines;

  // Makes the component in the persistent scene; it waits for the event bus by itself.
  static void Schedule(std::vector<std::string> lines);

  void Start() override;

 private:
  engine::Routine Run();
  bool initSeen_ = false;
};
