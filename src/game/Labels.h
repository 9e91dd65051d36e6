#pragma once
// Labels and fill bars as the levels build them: a label is a world-space text or a UI text, a
// bar is a UI image with a fill amount or, in the world, a mesh whose width shows the fill.
#include <string>

#include "engine/core/GameObject.h"

namespace Labels {

void SetText(engine::GameObject* label, const std::string& text);
std::string Text(const engine::GameObject* label);

// Fill in 0..1; a bar without an image scales its local X from the width it was made with.
void SetFill(engine::GameObject* bar, float fill);
float Fill(const engine::GameObject* bar);

}  // namespace Labels
