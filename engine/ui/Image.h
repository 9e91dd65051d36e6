#pragma once
// An image: a sprite (from a texture file, a procedural shape, or set in code) drawn stretched,
// nine-sliced or partly filled. Filled images show fillAmount (0..1) of themselves, growing from
// an edge (horizontal, vertical) or sweeping around the centre (radial).
#include <optional>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageShape : std::uint8_t { None, RoundedRect, Circle };
enum class ImageType : std::uint8_t { Simple, Sliced, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
// Where a fill starts: horizontal Left/Right, vertical Bottom/Top, radial Bottom/Right/Top/Left.
enum class FillOrigin : std::uint8_t { Bottom, Right, Top, Left };

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  std::string texturePath;  // a PNG under the assets root; empty: none
  ImageShape shape = ImageShape::None;
  float cornerRadius = 16;  // RoundedRect, in pixels of the sprite
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;
  float fillAmount = 1;
  bool fillClockwise = true;
  // Scales the sprite's density for the borders of a sliced image: 2 halves the corners.
  float pixelsPerUnitMultiplier = 1;

  static void Reflect(Fields<Image>& f);

  const Sprite& sprite() const { return sprite_; }
  void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }
  // Drawn instead of the sprite while set.
  void SetOverrideSprite(std::optional<Sprite> sprite) { override_ = std::move(sprite); }
  const std::optional<Sprite>& overrideSprite() const { return override_; }
  const Sprite& activeSprite() const { return override_ ? *override_ : sprite_; }

  void Awake() override;
  void Populate(UiMesh& mesh, const Rect& rect) override;
  TexturePtr texture() const override { return activeSprite().texture; }
  float TexelScale(const Rect& rect, float unitsToPixels) const override;
  bool Solid() const override {
    return !activeSprite().texture && type == ImageType::Simple && shape == ImageShape::None;
  }

 private:
  void Simple(UiMesh& mesh, const Rect& rect) const;
  void Sliced(UiMesh& mesh, const Rect& rect) const;
  void FillLinear(UiMesh& mesh, const Rect& rect) const;
  void FillRadial(UiMesh& mesh, const Rect& rect) const;
  Vec2 UvAt(const Rect& rect, Vec2 p) const;

  Sprite sprite_;
  std::optional<Sprite> override_;
};

}  // namespace engine
