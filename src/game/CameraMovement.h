#pragma once
// Keeps the main camera at its level-start offset from the leader, smoothed, and never lower than
// that offset above the ground he started on. Along the level's length it frames the island: the
// framed point moves off the leader, as far as keeps him inside a band of the screen, so that the
// view shows ground rather than the sea beyond the island's near or far shore, and the enemy
// houses' counters show whole below the top bar rather than cut by it.
#include <optional>
#include <vector>

#include "game/GameplayTypes.h"

class CameraMovement : public engine::Component {
  ENGINE_COMPONENT(CameraMovement)
 public:
  ObjectRef target;
  engine::Vec3 firstCameraPos{0, 0, 0};
  engine::Vec3 unitVector{0, 0, 0};
  float cameraDistance = 0;
  engine::Vec3 velocity{0, 0, 0};
  float groundHeight = 0;  // the leader's height at level start
  // Shares of the screen's height from its top: the top bar's lower edge (the HUD sets it as laid
  // out on the screen), and the band the leader stays in while the island is framed (below the
  // top bar, above the thumb and the start button).
  float underTopBar = 0.15f;
  float leaderHighest = 0.30f;
  float leaderLowest = 0.58f;
  float leaderLowestForCounters = 0.65f;  // how far down he may go to show a far counter whole

  static void Reflect(engine::Fields<CameraMovement>& f);
  void Start() override;
  void AtStart();
  void NewCameraPos();
  // Jumps to its place behind the target at once, without the smoothing's sweep.
  void SnapToTarget();

 private:
  struct Shores {
    float near, far;  // world z of the island's ground, nearest the camera and farthest
  };
  struct View {
    float pitch, halfHeight;  // radians below the horizon; tangent of half the field of view
    engine::Vec3 offset;      // from the framed point to the camera
    // How far past the framed point a plane of this height is seen at a height of the screen's
    // middle column (0 at its top, 1 at its bottom); negative is nearer the camera.
    float Reach(float fromTop, float height = 0) const;
  };
  void RecordFirstPosition();
  engine::Vec3 Goal() const;
  float FramedDepth(float leaderDepth) const;
  float CountersWhole(const View& view, float framed, float farthestAllowed) const;
  std::optional<View> CurrentView() const;
  static std::optional<Shores> FindShores(const engine::GameObject& leader);
  // The counters over the level's enemy houses, kept clear of the top bar.
  static std::vector<ObjectRef> FindCounters(const engine::GameObject& leader);
  bool firstPosRecorded_ = false;
  std::optional<Shores> shores_;
  std::vector<ObjectRef> counters_;
};
