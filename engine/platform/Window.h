#pragma once
// The desktop window: portrait, sized from the reference resolution to fit the screen,
// resizable, with a GL 3.3 core context. It turns SDL events into input, screen metrics, the
// app's pause and resume (minimised or unfocused) and quit requests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/PresentSchedule.h"
#include "engine/platform/Screen.h"

struct SDL_Window;
struct SDL_TouchFingerEvent;
union SDL_Event;

namespace engine {

struct WindowSettings {
  std::string title = "Stickman Army";
  Insets insets;  // a simulated notch, rounded corners and home bar, in pixels of the window
  int width = 0;       // the window's size; 0: the reference size fitted to the display
  int height = 0;
  bool vsync = true;
  bool hidden = false;  // for benchmarks and tools that only need a context
};

class Window {
 public:
  // Null with a one-line reason when there is no display or no GL 3.3 context.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Delivers the events since the last call; runs at the start of every frame.
  void PumpEvents();
  // Shows the frame. With vsync the presents keep the display's rate, paced by one clock: the
  // GL swap where it waits for the display (a phone, most desktop drivers), the page's animation
  // frames in a browser, and elsewhere the window's own schedule, waited for before the swap.
  void Swap();
  // The last Swap in milliseconds: the wait for its time on the window's own schedule (0 where
  // the swap or the page paces), how late that wait woke, and the GL swap itself.
  struct PresentTiming {
    double waitMs = 0, lateMs = 0, swapMs = 0;
  };
  const PresentTiming& lastPresent() const { return lastPresent_; }
  // Sees every event before the game does (the developer overlay); answering true keeps a key,
  // text or pointer event from the game, as when a console field has the keyboard.
  void SetEventObserver(std::function<bool(const SDL_Event&)> observer) {
    observer_ = std::move(observer);
  }
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }
  int drawableWidth() const { return width_; }
  int drawableHeight() const { return height_; }

 private:
  Window() = default;
  void UpdateScreen();
  void HandleWindowEvent(int event);
  void SetPaused(bool paused);
  void HandleFinger(const SDL_TouchFingerEvent& finger, std::uint32_t type);
  void UsePresentPacing(bool vsync);
  void WaitForPresentTime();

  std::function<bool(const SDL_Event&)> observer_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  Insets insets_;
  int width_ = 0, height_ = 0;
  float pixelScale_ = 1;  // drawable pixels per window unit
  bool minimised_ = false, focused_ = true;
  std::int64_t pointerFinger_ = -1;  // the finger that moves the pointer; -1: none down
  bool keepsSchedule_ = false;       // vsync asked for, and nothing else paces the presents
  void (*glFinish_)() = nullptr;
  PresentSchedule schedule_;
  PresentTiming lastPresent_;
};

}  // namespace engine
