#pragma once
// The phone's host activity as the game uses it. The desktop back end minimises the window when
// there is one; headless runs only record the calls, so tests can see them.
namespace engine {

class HostActivity {
 public:
  // Sends the app to the background (the task goes behind the launcher).
  static void MoveTaskToBack();
  // How many times MoveTaskToBack was called since start-up or the last reset.
  static int moveTaskToBackCount();
  static void ResetRecord();
};

}  // namespace engine
