/*
 * Builds a flat grid once in Awake and hands it to the renderer; later changes to the size fields
 * do not rebuild it.
 */
#include "game/SeaSurface.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"

ENGINE_REGISTER_COMPONENT(SeaSurface)

void SeaSurface::Reflect(engine::Fields<SeaSurface>& f) {
  f.Add("width", &SeaSurface::width)
      .Add("depth", &SeaSurface::depth)
      .Add("cellSize", &SeaSurface::cellSize);
}

namespace {
// Grid cells along one side: enough for the cell size, few enough to deform every step.
int CellsFor(float length, float cellSize) {
  float cells = std::ceil(length / std::max(cellSize, 0.1f));
  // The cap makes cells coarser on long sides: 600 units at 1.5 would need 400 cells, but get 200
  // of 3 units each. Even a zero length gets one cell.
  return std::clamp(static_cast<int>(cells), 1, 200);
}
}  // namespace

void SeaSurface::Awake() {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) return;
  engine::MeshPtr grid =
      engine::Mesh::PlaneGrid(CellsFor(width, cellSize), CellsFor(depth, cellSize), 1);
  std::vector<engine::Vec3> vertices = grid->vertices();
  // The grid is created with size 1, so its coordinates scale directly to the wanted extent.
  for (engine::Vec3& v : vertices) v = {v.x * width, 0, v.z * depth};
  grid->SetVertices(vertices);
  grid->RecalculateNormals();
  renderer->mesh = grid;
}
