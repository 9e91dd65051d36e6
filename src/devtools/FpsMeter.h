#pragma once
// Frames per second, averaged over half-second windows of unscaled time, shown as a whole number
// from 0 to 120. The texts are made once, so updating allocates nothing.
#include <array>
#include <string>

#include "core/Singleton.h"
#include "engine/core/Component.h"

class FpsMeter : public engine::Component {
  ENGINE_COMPONENT(FpsMeter)
 public:
  static constexpr int MAX_CACHED_NUMBER = 120;
  static constexpr float UPDATE_INTERVAL = 0.5f;

  static inline ManagerInstance<FpsMeter> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // One frame of the given unscaled length.
  void AddFrame(float unscaledSeconds);

  int value() const { return value_; }
  const std::string& text() const { return *text_; }
  bool visible = false;

 private:
  engine::Routine Count();
  std::array<std::string, MAX_CACHED_NUMBER + 1> cachedNumberStrings_;
  const std::string* text_ = &cachedNumberStrings_[0];
  int value_ = 0;
  int frames_ = 0;
  float seconds_ = 0;
};
