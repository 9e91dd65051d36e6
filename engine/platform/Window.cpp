#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>
#endif

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds only. SDL unloads the GL driver when video quits, before the leak check at
// exit; what the driver keeps in its own statics is then reported with frames of no module,
// which no suppression can name. Kept mapped, its frames keep their name (tools/lsan.supp).
void KeepGlDriverMapped() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.ends_with("_dri.so"))
          static_cast<std::vector<std::string>*>(out)->emplace_back(name);
        return 0;
      },
      &drivers);
  for (const std::string& driver : drivers) {
    dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
}
#endif

// Letters, digits and function keys are mapped by offset, so Key must hold A to Z, Num0 to Num9
// and F1 to F12 in unbroken runs: SDLK_c is 2 past SDLK_a and gives Key::A + 2. PumpEvents drops
// keys that come back as Unknown.
Key MapKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_BACKQUOTE:
      return Key::Backquote;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    default:
      break;
  }
  if (key >= SDLK_a && key <= SDLK_z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
  }
  return Key::Unknown;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display available: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->insets_ = settings.insets;

  SDL_Rect usable{0, 0, Screen::kReferenceWidth, Screen::kReferenceHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  float scale = std::min({1.0f, 0.9f * static_cast<float>(usable.h) / Screen::kReferenceHeight,
                          0.9f * static_cast<float>(usable.w) / Screen::kReferenceWidth});
  int width = static_cast<int>(Screen::kReferenceWidth * scale);
  int height = static_cast<int>(Screen::kReferenceHeight * scale);
  if (settings.width > 0 && settings.height > 0) {
    width = settings.width;
    height = settings.height;
  }

#ifdef __EMSCRIPTEN__
  // WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no OpenGL context (3.3 core, or WebGL 2 in a browser): ") + SDL_GetError();
    return nullptr;
  }
#if defined(__SANITIZE_ADDRESS__)
  KeepGlDriverMapped();
#endif
  w->UsePresentPacing(settings.vsync);
  w->UpdateScreen();
  return w;
}

Window::~Window() {
  // The context goes before its window, and the video subsystem last, balancing the
  // SDL_InitSubSystem in Open.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateScreen() {
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  // A window 800 units wide with 1600 drawable pixels gives 2; a zero width gives 1 instead of a
  // division by zero.
  pixelScale_ = windowWidth > 0 ? static_cast<float>(width_) / static_cast<float>(windowWidth) : 1;
  float dpi = 96;
  SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr);
  Screen::Set(width_, height_, dpi * pixelScale_);
  Screen::SetInsets({insets_.left * pixelScale_, insets_.top * pixelScale_,
                     insets_.right * pixelScale_, insets_.bottom * pixelScale_});
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) {
    Screen::SetRefreshRate(mode.refresh_rate);
  }
}

void Window::SetPaused(bool paused) {
  // Passes on changes only, so repeated window events do not pause or resume the app twice.
  // Without a Runtime there is nothing to pause.
  if (Runtime::exists() && Runtime::current().applicationPaused() != paused) {
    Runtime::current().SetApplicationPaused(paused);
  }
}

void Window::HandleWindowEvent(int event) {
  switch (event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateScreen();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    default:
      return;
  }
  // Both conditions must clear before the app resumes: a window restored without focus stays
  // paused until it gains focus.
  SetPaused(minimised_ || !focused_);
}

void Window::PumpEvents() {
  SDL_Event e;
  // SDL's y runs down from the top; ours runs up from the bottom, in drawable pixels.
  auto position = [this](int x, int y) {
    return Vec2(static_cast<float>(x) * pixelScale_,
                static_cast<float>(height_) - static_cast<float>(y) * pixelScale_);
  };
  while (SDL_PollEvent(&e)) {
    // Only presses are kept from the game: a release it never sees would leave a key held.
    const bool taken = observer_ && observer_(e);
    if (taken &&
        (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT || e.type == SDL_MOUSEBUTTONDOWN)) {
      continue;
    }
    switch (e.type) {
      case SDL_QUIT:
        if (Runtime::exists()) Runtime::current().RequestQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window.event);
        break;
      // A touch comes as finger events and as mouse events made from them: the finger events
      // are the ones read, so that a second finger cannot move the pointer of the first.
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        HandleFinger(e.tfinger, e.type);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT) {
          Input::FeedPointerDown(position(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT) {
          Input::FeedPointerUp(position(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::FeedPointerMove(position(e.motion.x, e.motion.y));
        break;
      case SDL_TEXTINPUT:
        Input::FeedText(e.text.text);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat == 0) {
          if (Key k = MapKey(e.key.keysym.sym); k != Key::Unknown) {
            Input::FeedKey(k, e.type == SDL_KEYDOWN);
          }
        }
        break;
      default:
        break;
    }
  }
}

// The first finger down is the pointer until it lifts; other fingers meanwhile are ignored.
void Window::HandleFinger(const SDL_TouchFingerEvent& finger, std::uint32_t type) {
  if (type == SDL_FINGERDOWN && pointerFinger_ < 0) pointerFinger_ = finger.fingerId;
  if (finger.fingerId != pointerFinger_) return;
  // Finger positions are fractions of the window, y down.
  const Vec2 at(finger.x * static_cast<float>(width_),
                static_cast<float>(height_) * (1.0f - finger.y));
  if (type == SDL_FINGERDOWN) {
    Input::FeedPointerDown(at);
  } else if (type == SDL_FINGERMOTION) {
    Input::FeedPointerMove(at);
  } else {
    Input::FeedPointerUp(at);
    pointerFinger_ = -1;
  }
}

void Window::UsePresentPacing(bool vsync) {
#ifdef __EMSCRIPTEN__
  (void)vsync;  // the page's animation frames pace the presents; there is no swap to wait in
#else
  // A software renderer with no vblank to wait for (a desktop under a virtual X server) refuses
  // the interval: the window then keeps the display's schedule itself. Never both, or the two
  // clocks would beat against each other.
  const bool refused = SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0;
  keepsSchedule_ = vsync && refused;
  if (keepsSchedule_) glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
#endif
}

void Window::WaitForPresentTime() {
  using namespace std::chrono;
  using Ms = duration<double, std::milli>;
  // The drawing done first: what is left for the swap is the copy to the screen, the same short
  // time each frame, so the presents keep the schedule's spacing.
  if (glFinish_) glFinish_();
  const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : Screen::refreshRate();
  const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / fps));
  const auto ready = steady_clock::now();
  const auto due = schedule_.Due(ready, period);
  std::this_thread::sleep_until(due);
  const auto woke = steady_clock::now();
  lastPresent_.waitMs = Ms(woke - ready).count();
  lastPresent_.lateMs = Ms(woke - due).count();
}

void Window::Swap() {
  lastPresent_ = {};
  if (keepsSchedule_) WaitForPresentTime();
  const auto start = std::chrono::steady_clock::now();
  SDL_GL_SwapWindow(window_);
  lastPresent_.swapMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace engine
