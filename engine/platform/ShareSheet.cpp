/*
 * Adds each share request to one process-wide list, logs it, then passes its image path, title and
 * text to the device layer; the list grows until ResetRecord empties it.
 */
#include "engine/platform/ShareSheet.h"

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"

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
  device::Share(request.imagePath, request.title, request.text);
}

const std::vector<ShareSheet::Request>& ShareSheet::record() {
  return shares();
}

void ShareSheet::ResetRecord() {
  shares().clear();
}

}  // namespace engine
