#pragma once
// Colour helpers: greys, a material's colour, and CIELAB colours with conversion from and to
// display colours (sRGB, 0..1), interpolation and the CIEDE2000 colour difference. ColorTweener
// (ColorTweener.h) cycles a material through colours, blending them in CIELAB.
#include <cstddef>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

class ColorTweener;

class DColor {
 public:
  using ColorTweener = ::ColorTweener;

  // A CIELAB colour relative to the D65 white point (X 0.9505, Y 1, Z 1.089): lightness 0..100
  // and the two opponent axes.
  struct LABColor {
    float l = 0, a = 0, b = 0;

    LABColor() = default;
    LABColor(float l, float a, float b) : l(l), a(a), b(b) {}
    explicit LABColor(const engine::Color& color) : LABColor(FromColor(color)) {}

    static LABColor FromColor(const engine::Color& color);
    // Opacity 1; channels below 0 read 0.
    static engine::Color ToColor(const LABColor& lab);
    engine::Color ToColor() const { return ToColor(*this); }
    // t clamped to 0..1.
    static LABColor Lerp(const LABColor& from, const LABColor& to, float t);
    static engine::Color Lerp(const engine::Color& from, const engine::Color& to, float t);
    // The CIEDE2000 difference, with kL = kC = kH = 1.
    static double Distance(const LABColor& lab1, const LABColor& lab2);

    std::string ToString() const;
    bool operator==(const LABColor&) const = default;
  };

  // Grey of the channels' mean, opaque.
  static engine::Color ToGrayScale(const engine::Color& color);
  static engine::Color GetGrayColor(float grayScale) {
    return {grayScale, grayScale, grayScale, 1};
  }
  static void SetMaterialColor(engine::Material& material, const engine::Color& color) {
    material.color = color;
  }
};

template <>
struct std::hash<DColor::LABColor> {
  std::size_t operator()(const DColor::LABColor& c) const noexcept {
    std::hash<float> h;
    return h(c.l) ^ h(c.a) ^ h(c.b);
  }
};
