/*
 * Converts display colours to CIELAB and back by way of linear light and XYZ, blends colours there
 * and measures how far apart two of them look. FromColor runs Decode, a matrix and LabF; ToColor
 * undoes these steps in reverse with LabFInverse, the inverse matrix and Encode, so a change to
 * one direction needs its counterpart in the other. Both compute in double and narrow to float at
 * the end. Nothing is kept between calls.
 */
#include "utils/DColor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

constexpr double kWhiteX = 0.9505, kWhiteY = 1.0, kWhiteZ = 1.089;

double Decode(float c) {
  // Negative input takes the linear branch; pow with a fractional exponent would turn it into NaN.
  return c > 0.04045f ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
}

float Encode(double c) {
  // 1 encodes to 1.055 - 0.055 = 1. There is no upper cap, so a CIELAB colour outside the
  // display's range can give a channel above 1.
  double v = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return static_cast<float>(std::max(0.0, v));
}

double LabF(double t) {
  // The straight line replaces the steep start of the cube root. It gives 16/116 at t = 0, so
  // black gets a lightness of 116 * 16/116 - 16 = 0.
  return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116;
}

double LabFInverse(double t) {
  // The threshold is about the cube root of 0.008856, so both functions change branch at the same
  // point, and 3 * 0.042806186 is about 1 / 7.787.
  return t > 0.20689656 ? t * t * t : (t - 16.0 / 116) * 3 * 0.042806186;
}

double Degrees(double radians) {
  return radians * 180 / std::numbers::pi;
}

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

// A hue angle in degrees, 0..360, of a point on the a-b plane.
double Hue(double a, double b) {
  // With signed zeros atan2 could return 180 here; Distance relies on a neutral colour having hue
  // 0.
  if (a == 0 && b == 0) return 0;
  double h = Degrees(std::atan2(b, a));
  return h < 0 ? h + 360 : h;
}

std::string Text(float v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace

using LABColor = DColor::LABColor;

engine::Color DColor::ToGrayScale(const engine::Color& color) {
  // The encoded channels count equally, so pure red, green and blue all give 1/3.
  return GetGrayColor((color.r + color.g + color.b) / 3);
}

LABColor LABColor::FromColor(const engine::Color& color) {
  double r = Decode(color.r), g = Decode(color.g), b = Decode(color.b);
  // Each matrix row sums to its white value (0.4124 + 0.3576 + 0.1805 = 0.9505), so white gives
  // ratios of 1, L = 100 and a = b = 0. The clamp holds L within 0..100 for channels outside 0..1.
  double x = std::clamp(0.4124 * r + 0.3576 * g + 0.1805 * b, 0.0, kWhiteX);
  double y = std::clamp(0.2126 * r + 0.7152 * g + 0.0722 * b, 0.0, kWhiteY);
  double z = std::clamp(0.0193 * r + 0.1192 * g + 0.9505 * b, 0.0, kWhiteZ);
  double fx = LabF(x / kWhiteX), fy = LabF(y), fz = LabF(z / kWhiteZ);
  return {static_cast<float>(116 * fy - 16), static_cast<float>(500 * (fx - fy)),
          static_cast<float>(200 * (fy - fz))};
}

engine::Color LABColor::ToColor(const LABColor& lab) {
  double fy = (lab.l + 16.0) / 116;
  double fx = lab.a / 500.0 + fy;
  double fz = fy - lab.b / 200.0;
  double x = kWhiteX * LabFInverse(fx), y = LabFInverse(fy), z = kWhiteZ * LabFInverse(fz);
  double r = 3.241 * x - 1.5374 * y - 0.4986 * z;
  double g = -0.9692 * x + 1.876 * y + 0.0416 * z;
  double b = 0.0556 * x - 0.204 * y + 1.057 * z;
  return {Encode(r), Encode(g), Encode(b), 1};
}

LABColor LABColor::Lerp(const LABColor& from, const LABColor& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {from.l + (to.l - from.l) * t, from.a + (to.a - from.a) * t, from.b + (to.b - from.b) * t};
}

engine::Color LABColor::Lerp(const engine::Color& from, const engine::Color& to, float t) {
  // The opacity of both ends is lost: the result has opacity 1.
  return Lerp(FromColor(from), FromColor(to), t).ToColor();
}

// After Sharma, Wu and Dalal's implementation notes, including their rules for a neutral colour
// (chroma 0), whose hue does not count in the mean hue or the hue difference, and for a mean hue
// past 360. Hues exactly opposite (180 degrees apart in exact arithmetic) must take the "at most
// 180" branch; rounding in atan2 may put them a hair over, so the test allows for that.
double LABColor::Distance(const LABColor& lab1, const LABColor& lab2) {
  const double halfTurn = 180 + 1e-9;
  const double pow25to7 = 6103515625.0;
  double l1 = lab1.l, a1 = lab1.a, b1 = lab1.b;
  double l2 = lab2.l, a2 = lab2.a, b2 = lab2.b;
  double c1 = std::hypot(a1, b1), c2 = std::hypot(a2, b2);
  double cMean7 = std::pow((c1 + c2) / 2, 7);
  // g falls from 0.5 at chroma 0 towards 0 for vivid colours, so the a axis is stretched by up to
  // 1.5 near grey.
  double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + pow25to7)));
  double a1p = (1 + g) * a1, a2p = (1 + g) * a2;
  double c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
  double h1p = Hue(a1p, b1), h2p = Hue(a2p, b2);

  double dLp = l2 - l1;
  double dCp = c2p - c1p;
  double dhp = 0;
  if (c1p * c2p != 0) {
    dhp = h2p - h1p;
    // Takes the short way round the circle: hues 350 and 10 differ by -340, which becomes 20.
    if (dhp > halfTurn) dhp -= 360;
    if (dhp < -halfTurn) dhp += 360;
  }
  double dHp = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dhp / 2));

  double lMean = (l1 + l2) / 2;
  double cMeanP = (c1p + c2p) / 2;
  // For a neutral colour the undivided sum is the other colour's hue, because the neutral one adds
  // 0.
  double hMean = h1p + h2p;
  if (c1p * c2p != 0) {
    if (std::abs(h1p - h2p) <= halfTurn) {
      hMean /= 2;
    } else {
      // Hues 300 and 20 sum to 320 and give (320 + 360) / 2 = 340, the middle of the shorter arc,
      // where a plain mean would give 160.
      hMean = hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
    }
  }
  double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) + 0.24 * std::cos(Radians(2 * hMean)) +
             0.32 * std::cos(Radians(3 * hMean + 6)) - 0.20 * std::cos(Radians(4 * hMean - 63));
  double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
  double cMeanP7 = std::pow(cMeanP, 7);
  double rc = 2 * std::sqrt(cMeanP7 / (cMeanP7 + pow25to7));
  double lShift = (lMean - 50) * (lMean - 50);
  // The weight is 1 at a mean lightness of 50 and grows towards both ends, about 1.75 at 100, so
  // equal lightness steps count for less there.
  double sl = 1 + 0.015 * lShift / std::sqrt(20 + lShift);
  double sc = 1 + 0.045 * cMeanP;
  double sh = 1 + 0.015 * cMeanP * t;
  // This term links chroma and hue differences for hues around 275, where dTheta peaks at 30; far
  // from there it fades to 0.
  double rt = -std::sin(Radians(2 * dTheta)) * rc;
  double ql = dLp / sl, qc = dCp / sc, qh = dHp / sh;
  return std::sqrt(ql * ql + qc * qc + qh * qh + rt * qc * qh);
}

std::string LABColor::ToString() const {
  return "L:" + Text(l) + " A:" + Text(a) + " B:" + Text(b);
}
