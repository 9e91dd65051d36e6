/*
 * Simulates and draws bursts of paper pieces, started by the Win event. Burst splits the pieces
 * between two Launch calls, each of which creates a sprite object and a Piece record for every
 * piece. Update moves the records, copies them to the sprites and finally removes both when their
 * lifetime is over. A burst adds to pieces still in the air.
 */
#include "ui/hud/WinConfetti.h"

#include <algorithm>
#include <cmath>

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

ENGINE_REGISTER_COMPONENT(WinConfetti)

namespace {
const engine::Color kColors[] = {{0.98f, 0.33f, 0.36f, 1}, {1.0f, 0.80f, 0.22f, 1},
                                 {0.30f, 0.78f, 0.45f, 1}, {0.25f, 0.55f, 0.98f, 1},
                                 {0.80f, 0.42f, 0.95f, 1}, {1, 1, 1, 1}};
}  // namespace

void WinConfetti::Reflect(engine::Fields<WinConfetti>& f) {
  f.Add("pieces", &WinConfetti::pieces)
      .Add("lifetime", &WinConfetti::lifetime)
      .Add("speed", &WinConfetti::speed)
      .Add("gravity", &WinConfetti::gravity)
      .Add("airDrag", &WinConfetti::airDrag)
      .Add("pieceSize", &WinConfetti::pieceSize);
}

void WinConfetti::Start() {
  if (EventManager* bus = EventManager::instance) {
    bus->AddListener<Events::Progression::Win>(this, [this] { Burst(); });
  }
}

void WinConfetti::Burst() {
  auto* rect = GetComponent<engine::UiRect>();
  engine::Vec2 size =
      rect ? engine::Vec2(rect->rect().width, rect->rect().height) : engine::Vec2(576, 1280);
  // Up and in from each bottom corner, so the paper crosses over the middle of the screen.
  Launch({0, 0}, {0.35f, 1}, pieces / 2);
  // Takes the remainder, so an odd count loses nothing: 111 pieces become 55 and 56.
  Launch({size.x, 0}, {-0.35f, 1}, pieces - pieces / 2);
}

void WinConfetti::Launch(engine::Vec2 from, engine::Vec2 towards, int count) {
  // The spread is in radians, about 16 degrees to either side. Power scales the launch speed: at
  // 2600 a piece starts with 1430 to 2600.
  std::uniform_real_distribution<float> spread(-0.28f, 0.28f), power(0.55f, 1.0f), unit(0, 1);
  // Normalized so that the length of towards does not affect the speed; it must not be zero.
  engine::Vec2 aim = glm::normalize(towards);
  for (int i = 0; i < count; ++i) {
    float turn = spread(random_);
    // Rotates the aim by turn.
    engine::Vec2 dir{aim.x * std::cos(turn) - aim.y * std::sin(turn),
                     aim.x * std::sin(turn) + aim.y * std::cos(turn)};
    Piece piece;
    piece.sprite = MakeSprite(kColors[static_cast<std::size_t>(random_() % std::size(kColors))]);
    piece.position = from;
    piece.velocity = dir * speed * power(random_);
    // A random phase within a full turn, so the pieces do not flip in step.
    piece.flip = unit(random_) * 6.28f;
    piece.flipSpeed = 6 + unit(random_) * 10;
    pieces_.push_back(piece);
  }
}

engine::GameObject* WinConfetti::MakeSprite(engine::Color color) {
  auto* object = engine::GameObject::Create("Confetti", gameObject()->scene());
  object->setLayer(gameObject()->layer());
  object->transform().SetParent(&transform(), false);
  auto* rect = object->AddComponent<engine::UiRect>();
  // Anchored to the bottom left corner, the origin from which Burst measures its launch points.
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->sizeDelta = {pieceSize, pieceSize * 0.6f};
  auto* image = object->AddComponent<engine::Image>();
  image->raycastTarget = false;
  image->color = color;
  return object;
}

void WinConfetti::Update() {
  if (pieces_.empty()) return;
  float dt = engine::Time::unscaledDeltaTime();
  for (Piece& p : pieces_) {
    p.age += dt;
    // Paper: gravity pulls, the air holds it back, so it soon drifts down slowly.
    p.velocity.y -= gravity * dt;
    // The exponential makes the drag nearly independent of the frame rate: at 1.2, about 30
    // percent of the speed is left after a second. With gravity at 900 the fall levels off near
    // 900 / 1.2 = 750 units per second.
    p.velocity *= std::exp(-airDrag * dt);
    p.position += p.velocity * dt;
    p.flip += p.flipSpeed * dt;
    engine::GameObject* sprite = p.sprite.get();
    // A piece whose sprite is gone still ages, so it is removed below like the others.
    if (!sprite) continue;
    auto* rect = sprite->GetComponent<engine::UiRect>();
    rect->anchoredPosition = p.position;
    // Narrowing the width imitates a turning sheet. It stays between a quarter and the whole of
    // pieceSize, here 5.5 to 22.
    rect->sizeDelta.x = pieceSize * (0.25f + 0.75f * std::abs(std::cos(p.flip)));
    auto* image = sprite->GetComponent<engine::Image>();
    // Opaque until the last 0.6 seconds: with a lifetime of 3.4, the alpha is 1 up to 2.8 and 0.5
    // at 3.1.
    image->color.a = std::clamp((lifetime - p.age) / 0.6f, 0.0f, 1.0f);
  }
  // Runs after the loop, so the vector does not change while it is iterated. The sprite is
  // destroyed along with its record, or it would stay under this element.
  std::erase_if(pieces_, [this](const Piece& p) {
    if (p.age < lifetime) return false;
    if (engine::GameObject* sprite = p.sprite.get()) engine::Destroy(*sprite);
    return true;
  });
}
