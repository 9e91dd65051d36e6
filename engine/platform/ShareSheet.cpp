/*
 * Each share is recorded whole and its title and text logged; the text is also copied to the
 * clipboard if SDL's video subsystem, which the clipboard needs, is running.
 */
#include "engine/platform/ShareSheet.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::vector<ShareSheet::Request>& shares() {
  static std::vector<ShareSheet::Request> r;
  return r;
}
}  // namespace

void ShareSheet::Share(const Request& request) {
  shares().push_back(request);
  Log::Info("Shared \"" + request.title + "\": " + request.text);
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetClipboardText(request.text.c_str());
}

const std::vector<ShareSheet::Request>& ShareSheet::record() {
  return shares();
}

void ShareSheet::ResetRecord() {
  shares().clear();
}

}  // namespace engine
