#pragma once
// The sea's surface: gives the object's mesh renderer a flat grid of its own, width x depth world
// units centred on the object, fine enough for a RippleDeformer on the same object to make waves.
#include "game/GameplayTypes.h"

class SeaSurface : public engine::Component {
  ENGINE_COMPONENT(SeaSurface)
 public:
  float width = 10;
  float depth = 10;
  float cellSize = 1.5f;  // world units between grid lines

  static void Reflect(engine::Fields<SeaSurface>& f);
  // Before any Start, so the deformer takes this grid as its mesh.
  void Awake() override;
};
