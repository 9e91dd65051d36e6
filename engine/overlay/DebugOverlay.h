#pragma once
// The developer overlay: Dear ImGui on the game window, drawn after the game's UI. Panels (the
// console window, tunables, the value overlay) add a drawing function and build their widgets in
// it once per drawn frame:
//
//   int id = engine::DebugOverlay::AddPanel([] { ImGui::Text("hello"); });
//   ...
//   engine::DebugOverlay::RemovePanel(id);
//
// Only built with the developer tools (GAME_DEVTOOLS). Headless runs make no overlay: panels
// added then are kept and never drawn.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

class Window;

class DebugOverlay {
 public:
  // Needs the window's GL context to be current. Null with the reason in error.
  static std::unique_ptr<DebugOverlay> Create(Window& window, const std::string& fontPath,
                                              std::string& error);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  // Hands a window event to the overlay; true when a panel has the keyboard or the pointer for
  // it, so the game should not see the press.
  bool ProcessEvent(const SDL_Event& event);
  // Builds every panel and draws them over what is on screen.
  void Draw();

  using Panel = std::function<void()>;
  static int AddPanel(Panel panel);
  static void RemovePanel(int id);
  // Whether an overlay is drawing (false in headless runs).
  static bool active() { return current_ != nullptr; }

 private:
  DebugOverlay() = default;
  Window* window_ = nullptr;
  // This overlay's library version reads keys as held or not once per frame: a key pressed and
  // released between two frames (a quick tap) would be missed. Its release waits a frame.
  std::set<int> pressedSinceFrame_;
  std::vector<SDL_Event> deferredReleases_;
  static inline DebugOverlay* current_ = nullptr;
};

}  // namespace engine
