/*
 * Counts every request to go to the background, then minimises the window whose GL context is
 * current, provided SDL's video is initialised.
 */
#include "engine/platform/HostActivity.h"

#include <SDL.h>

namespace engine {

namespace {
int g_moveTaskToBackCount = 0;
}

void HostActivity::MoveTaskToBack() {
  ++g_moveTaskToBackCount;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_MinimizeWindow(window);
}

int HostActivity::moveTaskToBackCount() {
  return g_moveTaskToBackCount;
}

void HostActivity::ResetRecord() {
  g_moveTaskToBackCount = 0;
}

}  // namespace engine
