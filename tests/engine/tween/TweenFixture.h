#pragma once
// A fresh runtime with a tween system, stepping frames of an exact binary length so that tween
// times land on their marks.
#include "common/RuntimeFixture.h"
#include "engine/tween/TweenSystem.h"

namespace testing_support {

class TweenTest : public RuntimeTest {
 protected:
  static constexpr float kFrame = 0.125f;
  void Frames(int n) { Step(n, kFrame); }

  engine::TweenSystem tweens;
};

}  // namespace testing_support
