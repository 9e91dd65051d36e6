#include "ui/screens/StartMenuBottomButton.h"

#include <algorithm>

#include "core/App.h"
#include "engine/ui/Image.h"
#include "ui/screens/ScreenParts.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kBase = "Base";
constexpr const char* kOutline = "Outline";
}  // namespace

ENGINE_REGISTER_COMPONENT(StartMenuBottomButton)

void StartMenuBottomButton::Start() {
  engine::Color signature = App::GetSignatureColor();
  if (auto* base = ScreenParts::Get<engine::Image>(gameObject(), kBase)) base->color = signature;
  if (auto* outline = ScreenParts::Get<engine::Image>(gameObject(), kOutline)) {
    // A lighter rim: the colour plus (0.35, 0.35, 0.35, 1), kept within what a colour holds.
    auto up = [](float channel, float add) { return std::min(channel + add, 1.0f); };
    outline->color = {up(signature.r, 0.35f), up(signature.g, 0.35f), up(signature.b, 0.35f),
                      up(signature.a, 1)};
  }
}
