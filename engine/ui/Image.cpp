/*
 * Turns a sprite into UI mesh geometry: one stretched quad, a nine-slice grid or a partial fill,
 * chosen by type whenever Populate runs. Awake settles the stored sprite from code, a procedural
 * shape or a file. Drawing and scale queries then read activeSprite(), so an override takes effect
 * without replacing the stored sprite. Points become texture coordinates through UvAt, except in
 * the nine-slice, which builds its own grid of cuts.
 */
#include "engine/ui/Image.h"

#include "engine/assets/FieldCodec.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

ENGINE_ENUM_NAMES(engine::ImageShape, {"None", engine::ImageShape::None},
                  {"RoundedRect", engine::ImageShape::RoundedRect},
                  {"Circle", engine::ImageShape::Circle})
ENGINE_ENUM_NAMES(engine::ImageType, {"Simple", engine::ImageType::Simple},
                  {"Sliced", engine::ImageType::Sliced}, {"Filled", engine::ImageType::Filled})
ENGINE_ENUM_NAMES(engine::FillMethod, {"Horizontal", engine::FillMethod::Horizontal},
                  {"Vertical", engine::FillMethod::Vertical},
                  {"Radial360", engine::FillMethod::Radial360})
ENGINE_ENUM_NAMES(engine::FillOrigin, {"Bottom", engine::FillOrigin::Bottom},
                  {"Right", engine::FillOrigin::Right}, {"Top", engine::FillOrigin::Top},
                  {"Left", engine::FillOrigin::Left})

namespace engine {

void Image::Reflect(Fields<Image>& f) {
  ReflectGraphic(f);
  f.Add("texturePath", &Image::texturePath)
      .Add("shape", &Image::shape)
      .Add("cornerRadius", &Image::cornerRadius)
      .Add("type", &Image::type)
      .Add("fillMethod", &Image::fillMethod)
      .Add("fillOrigin", &Image::fillOrigin)
      .Add("fillAmount", &Image::fillAmount)
      .Add("fillClockwise", &Image::fillClockwise)
      .Add("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}
ENGINE_REGISTER_COMPONENT(Image)

void Image::Awake() {
  // A sprite that already has a texture wins; otherwise a shape takes precedence, and texturePath
  // is read only when shape is None.
  if (sprite_.texture) return;  // set in code
  if (shape == ImageShape::RoundedRect) {
    sprite_ = sprites::RoundedRect(cornerRadius);
    // One stretched quad would distort the round corners, while slicing stretches only the flat
    // middle. Filled is left as it is.
    if (type == ImageType::Simple) type = ImageType::Sliced;
  } else if (shape == ImageShape::Circle) {
    sprite_ = sprites::Circle();
  } else if (!texturePath.empty()) {
    sprite_.texture = sprites::LoadTexture(texturePath);
  }
}

void Image::Populate(UiMesh& mesh, const Rect& rect) {
  switch (type) {
    case ImageType::Simple:
      Simple(mesh, rect);
      break;
    case ImageType::Sliced:
      Sliced(mesh, rect);
      break;
    case ImageType::Filled:
      if (fillMethod == FillMethod::Radial360) {
        FillRadial(mesh, rect);
      } else {
        FillLinear(mesh, rect);
      }
      break;
  }
}

float Image::TexelScale(const Rect& rect, float unitsToPixels) const {
  const Sprite& sprite = activeSprite();
  if (!sprite.texture) return 0;
  if (type == ImageType::Sliced) {
    // The corners keep their density; the middle only stretches.
    return unitsToPixels / std::max(sprite.pixelsPerUnit * pixelsPerUnitMultiplier, 1e-6f);
  }
  Vec2 texels = sprite.PixelSize();
  // The more stretched axis decides: 128 by 128 texels over 64 by 32 units at 2 pixels per unit
  // give 2 * max(0.5, 0.25) = 1.
  return unitsToPixels * std::max(std::abs(rect.width) / std::max(texels.x, 1.0f),
                                  std::abs(rect.height) / std::max(texels.y, 1.0f));
}

// The sprite's uv at a point of the rectangle: u left to right, v top (v0) to bottom (v1).
Vec2 Image::UvAt(const Rect& rect, Vec2 p) const {
  // A rectangle without width or height maps to the left or bottom edge instead of dividing by
  // zero.
  float fx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
  float fy = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
  const Vec4& uv = activeSprite().uv;
  // Rectangle y runs up but v runs down, so fy = 0 takes uv.w and fy = 1 takes uv.y.
  return {uv.x + (uv.z - uv.x) * fx, uv.w + (uv.y - uv.w) * fy};
}

void Image::Simple(UiMesh& mesh, const Rect& rect) const {
  Vec2 p0(rect.x, rect.y), p1(rect.x + rect.width, rect.y + rect.height);
  mesh.AddQuad(p0, p1, UvAt(rect, p0), UvAt(rect, p1));
}

void Image::Sliced(UiMesh& mesh, const Rect& rect) const {
  const Sprite& sprite = activeSprite();
  // Borders (left, bottom, right, top) go from texels to units: 16 texels at density 1 and
  // multiplier 2 become 8 units.
  Vec4 b = sprite.border / std::max(sprite.pixelsPerUnit * pixelsPerUnitMultiplier, 1e-6f);
  // Borders wider than the rectangle shrink together, keeping their proportions.
  float sx = b.x + b.z > rect.width && b.x + b.z > 0 ? rect.width / (b.x + b.z) : 1;
  // Each axis shrinks on its own. Borders of 16 + 16 in a height of 20 give sy = 0.625, so each
  // takes 10 and the middle row vanishes.
  float sy = b.y + b.w > rect.height && b.y + b.w > 0 ? rect.height / (b.y + b.w) : 1;
  float xs[4] = {rect.x, rect.x + b.x * sx, rect.x + rect.width - b.z * sx, rect.x + rect.width};
  float ys[4] = {rect.y, rect.y + b.y * sy, rect.y + rect.height - b.w * sy, rect.y + rect.height};
  Vec2 px = sprite.PixelSize();
  const Vec4& uv = sprite.uv;
  float du = (uv.z - uv.x) / px.x, dv = (uv.w - uv.y) / px.y;
  // The texture cuts use the unshrunk borders, so a squeezed corner shows its whole art
  // compressed, not cropped.
  float us[4] = {uv.x, uv.x + sprite.border.x * du, uv.z - sprite.border.z * du, uv.z};
  float vs[4] = {uv.w, uv.w - sprite.border.y * dv, uv.y + sprite.border.w * dv, uv.y};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Cells without area, from a zero border or a squeezed-out middle, add no quad.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
    }
  }
}

void Image::FillLinear(UiMesh& mesh, const Rect& rect) const {
  float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  Vec2 p0(rect.x, rect.y), p1(rect.x + rect.width, rect.y + rect.height);
  bool horizontal = fillMethod == FillMethod::Horizontal;
  int axis = horizontal ? 0 : 1;
  float length = (p1[axis] - p0[axis]) * amount;
  // Any origin but the far one counts as the near edge, so a vertical fill left at the default
  // Left grows from the bottom.
  bool fromFar = horizontal ? fillOrigin == FillOrigin::Right : fillOrigin == FillOrigin::Top;
  if (fromFar) {
    p0[axis] = p1[axis] - length;
  } else {
    p1[axis] = p0[axis] + length;
  }
  // Taking uvs at the cut corners reveals part of the sprite instead of squeezing all of it in.
  mesh.AddQuad(p0, p1, UvAt(rect, p0), UvAt(rect, p1));
}

void Image::FillRadial(UiMesh& mesh, const Rect& rect) const {
  float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  constexpr float kPi = std::numbers::pi_v<float>;
  Vec2 centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
  Vec2 half(rect.width / 2, rect.height / 2);
  // Angles run counterclockwise from the right, with y up.
  float start = fillOrigin == FillOrigin::Bottom  ? -kPi / 2
                : fillOrigin == FillOrigin::Right ? 0
                : fillOrigin == FillOrigin::Top   ? kPi / 2
                                                  : kPi;
  float direction = fillClockwise ? -1.0f : 1.0f;
  float sweep = amount * 2 * kPi;

  // The outline between two corners is straight, so the corners inside the sweep plus its two
  // ends make the exact fan.
  std::vector<float> steps = {0, sweep};
  for (Vec2 corner : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
    float angle = std::atan2(corner.y * half.y, corner.x * half.x);
    // Distance travelled from the start to the corner, in the sweep's direction; adding 4 pi keeps
    // fmod's input positive. In a square, clockwise from Bottom, the lower left corner gives (-3/4
    // pi + pi/2) * -1 = pi/4, inside a quarter fill's pi/2.
    float along = std::fmod((angle - start) * direction + 4 * kPi, 2 * kPi);
    if (along > 0 && along < sweep) steps.push_back(along);
  }
  // Corners were appended after both ends, and the fan needs its points in sweep order.
  std::sort(steps.begin(), steps.end());
  auto edge = [&](float along) {
    float a = start + direction * along;
    Vec2 d(std::cos(a), std::sin(a));
    // The nearer side stops the ray; the huge value rules out sides it runs parallel to.
    float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return centre + d * std::min(tx, ty);
  };
  std::uint32_t c = mesh.AddVertex(centre, UvAt(rect, centre));
  std::uint32_t prev = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Vec2 p = edge(steps[i]);
    std::uint32_t v = mesh.AddVertex(p, UvAt(rect, p));
    // The first point only opens the fan; each later one closes a triangle with its predecessor.
    if (i > 0) mesh.AddTriangle(c, prev, v);
    prev = v;
  }
}

}  // namespace engine
