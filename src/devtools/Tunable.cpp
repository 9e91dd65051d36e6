/*
 * Holds one adjustable number with its range and ready-made texts. SetVariable must come first,
 * since slider changes before it are ignored.
 */
#include "devtools/Tunable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string Tunable::Format(float value) {
  // NaN is the one value that differs from itself.
  if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  char text[64];
  // For example, -0.004 rounds to "-0.00" here.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  // "-0.00" reads as a fault; the slider is at zero.
  return std::string(text) == "-0.00" ? "0.00" : text;
}

void Tunable::SetVariable(const std::string& name, Setter setter, float value, float min,
                          float max) {
  // std::clamp needs min <= max, so swapped bounds are put in order first.
  if (min > max) std::swap(min, max);
  name_ = name;
  setter_ = std::move(setter);
  min_ = min;
  max_ = max;
  value_ = std::clamp(value, min, max);
  minText_ = Format(min);
  maxText_ = Format(max);
  valueText_ = Format(value_);
  initialized_ = true;
}

void Tunable::OnSliderChange(float value) {
  if (!initialized_) return;
  value_ = std::clamp(value, min_, max_);
  valueText_ = Format(value_);
  if (setter_) setter_(value_);
}

std::string Tunable::GetSharableText() const {
  return name_ + ": " + valueText_;
}
