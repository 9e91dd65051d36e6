/*
 * Builds a grid once in Start and reshapes it each rendered frame. The flat grid is kept apart,
 * and each height depends only on position and time, so Ripple can be called for any moment in any
 * order. Without a mesh renderer no grid is made and Ripple does nothing.
 */
#include "game/SeaRipple.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

ENGINE_REGISTER_COMPONENT(SeaRipple)

void SeaRipple::Reflect(engine::Fields<SeaRipple>& f) {
  f.Add("width", &SeaRipple::width)
      .Add("depth", &SeaRipple::depth)
      .Add("cellSize", &SeaRipple::cellSize)
      .Add("amplitude", &SeaRipple::amplitude)
      .Add("wavelength", &SeaRipple::wavelength)
      .Add("waveSpeed", &SeaRipple::waveSpeed);
}

namespace {
// Grid cells along one side: enough for the cell size, few enough to rebuild every frame.
int CellsFor(float length, float cellSize) {
  // A length of 10 with cells of 1.5 gives ceil(6.67) = 7 cells. The lower bound on the cell size
  // avoids division by zero.
  float cells = std::ceil(length / std::max(cellSize, 0.1f));
  return std::clamp(static_cast<int>(cells), 1, 200);
}
}  // namespace

void SeaRipple::Start() {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) return;
  mesh_ = engine::Mesh::PlaneGrid(CellsFor(width, cellSize), CellsFor(depth, cellSize), 1);
  flat_ = mesh_->vertices();
  // Stretches the grid of size 1 to the wanted extent and levels it.
  for (engine::Vec3& v : flat_) v = {v.x * width, 0, v.z * depth};
  mesh_->SetVertices(flat_);
  renderer->mesh = mesh_;
}

float SeaRipple::HeightAt(float x, float z, float seconds) const {
  // Radians per world unit: a wavelength of 6 gives about 1.05.
  float k = 2 * std::numbers::pi_v<float> / std::max(wavelength, 0.1f);
  float phase = k * waveSpeed * seconds;
  // (0.8, 0.6) has length 1, so the crests lie exactly one wavelength apart.
  float swell = std::sin(k * (0.8f * x + 0.6f * z) + phase);
  float chop = std::sin(1.9f * k * (0.5f * z - 0.85f * x) + 1.4f * phase);
  // The two sines together reach at most 1.5 times the amplitude, or 0.3 at the default 0.2.
  return amplitude * (swell + 0.5f * chop);
}

void SeaRipple::Update() {
  // Nothing draws in headless runs: the waves would cost frames for no one.
  auto* render = engine::Runtime::current().FindSystem<engine::RenderSystem>();
  // Unlike RippleDeformer, this needs a render system to exist before it moves anything.
  if (render && render->rendering()) Ripple(static_cast<float>(engine::Time::time()));
}

void SeaRipple::Ripple(float seconds) {
  if (!mesh_) return;
  std::vector<engine::Vec3> moved = flat_;
  for (engine::Vec3& v : moved) v.y = HeightAt(v.x, v.z, seconds);
  mesh_->SetVertices(moved);
  mesh_->RecalculateNormals();
}
