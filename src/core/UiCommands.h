#pragma once
// The UI's named commands ("ShowMessage", "OnAdRequested") for the layers under the UI, which
// must not know its classes. The UI framework's main manager implements it and sets itself as
// `main` while it lives.
#include <any>
#include <string>
#include <vector>

class UiCommands {
 public:
  using Arguments = std::vector<std::any>;

  static inline UiCommands* main = nullptr;

  virtual ~UiCommands() = default;
  virtual void Invoke(const std::string& methodName, const Arguments& arguments) = 0;

  // Runs the command on the main UI manager; nothing when there is none.
  static void Run(const std::string& methodName, const Arguments& arguments = {}) {
    if (main) main->Invoke(methodName, arguments);
  }
};
