#pragma once
// The sea's surface: gives the object's mesh renderer a plane grid of its own, width × depth
// world units centred on the object, and lifts its vertices with two crossing sine waves each
// frame. The object is meant to be unscaled, so that the recalculated normals light the waves
// as they are.
#include <vector>

#include "engine/render/Mesh.h"
#include "game/GameplayTypes.h"

class SeaRipple : public engine::Component {
  ENGINE_COMPONENT(SeaRipple)
 public:
  float width = 10;
  float depth = 10;
  float cellSize = 1.5f;   // world units between grid lines
  float amplitude = 0.2f;  // height of the swell; the crossing chop is smaller
  float wavelength = 6;    // world units between the swell's crests
  float waveSpeed = 1.5f;  // world units a crest travels per second

  static void Reflect(engine::Fields<SeaRipple>& f);
  void Start() override;
  void Update() override;
  // Moves the surface to its shape at the given scaled time.
  void Ripple(float seconds);

  // The surface's height over the flat plane at a local point and a time.
  float HeightAt(float x, float z, float seconds) const;
  const engine::MeshPtr& mesh() const { return mesh_; }

 private:
  engine::MeshPtr mesh_;
  std::vector<engine::Vec3> flat_;
};
