/*
 * Holds the one UI draw list, built on first call.
 */
#include "engine/render/UiDrawList.h"

namespace engine {

UiDrawList& CurrentUiDrawList() {
  static UiDrawList list;
  return list;
}

}  // namespace engine
