#pragma once
// The confetti of a won level: two cannons at the bottom corners shoot coloured paper up over the
// screen, which tumbles down and fades. Stretch it over the canvas above the win menu; it takes
// no touches and runs on unscaled time.
#include <random>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class WinConfetti : public engine::Component {
  ENGINE_COMPONENT(WinConfetti)
 public:
  int pieces = 110;
  float lifetime = 3.4f;  // seconds
  float speed = 2600;     // units per second at launch
  float gravity = 900;    // units per second squared
  float airDrag = 1.2f;   // share of the speed lost per second, exponentially
  float pieceSize = 22;

  static void Reflect(engine::Fields<WinConfetti>& f);
  void Start() override;
  void Update() override;

  void Burst();
  int livePieces() const { return static_cast<int>(pieces_.size()); }

 private:
  struct Piece {
    engine::Ref<engine::GameObject> sprite;
    engine::Vec2 position, velocity;
    float age = 0, flip = 0, flipSpeed = 0;
  };
  void Launch(engine::Vec2 from, engine::Vec2 towards, int count);
  engine::GameObject* MakeSprite(engine::Color color);

  std::vector<Piece> pieces_;
  std::minstd_rand random_{11};
};
