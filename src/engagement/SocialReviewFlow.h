#pragma once
// The store's in-app review flow, on a temporary scene object of its own that it destroys when
// the flow ends, also when the review service answers with an error.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class SocialReviewFlow : public engine::Component {
  ENGINE_COMPONENT(SocialReviewFlow)
 public:
  static constexpr const char* OBJECT_NAME = "Temp";

  // Creates the temporary object; the flow starts on its first frame.
  static SocialReviewFlow* Launch();

  void Start() override;
  void Update() override;

 private:
  engine::Routine Run();
};
