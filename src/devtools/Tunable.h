#pragma once
// One slider row of the tunables panel: a name, the live value between min and max, and the
// setter that receives every change. The texts are kept formatted, as the panel shows them.
#include <functional>
#include <string>

class Tunable {
 public:
  using Setter = std::function<void(float)>;
  static constexpr const char* FLOAT_FORMAT = "0.00";

  void SetVariable(const std::string& name, Setter setter, float value, float min, float max);
  // The slider moved: the value text follows and the setter is called with the value.
  void OnSliderChange(float value);
  // "name: value", as the share text lists the row.
  std::string GetSharableText() const;

  const std::string& name() const { return name_; }
  float value() const { return value_; }
  float min() const { return min_; }
  float max() const { return max_; }
  const std::string& valueText() const { return valueText_; }
  const std::string& minText() const { return minText_; }
  const std::string& maxText() const { return maxText_; }

  // value with two decimals ("0.50").
  static std::string Format(float value);

 private:
  Setter setter_;
  std::string name_, valueText_, minText_, maxText_;
  float value_ = 0, min_ = 0, max_ = 1;
  bool initialized_ = false;
};
