#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>
#endif

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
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

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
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
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
#if defined(__SANITIZE_ADDRESS__)
  KeepGlDriverMapped();
#endif
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  w->UpdateScreen();
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateScreen() {
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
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
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          Input::FeedPointerDown(position(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          Input::FeedPointerUp(position(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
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

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace engine
