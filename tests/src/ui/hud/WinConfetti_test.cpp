// The confetti of a win: shot up over the middle of the screen, then gone, leaving nothing.
#include "ui/hud/WinConfetti.h"

#include "core/events/ProgressionEvents.h"
#include "src/ui/UiManagerFixture.h"

namespace {

class WinConfettiTest : public ui_test::UiManagerTest {};

TEST_F(WinConfettiTest, AWinShootsPaperOverTheScreenThatFallsAndGoes) {
  auto* confetti = AddElement<WinConfetti>("WinConfetti");
  Frame();
  float height = confetti->GetComponent<engine::UiRect>()->rect().height;
  bus->Call(Events::Progression::Win(0, false, 0));
  ASSERT_EQ(confetti->livePieces(), confetti->pieces);

  // The peak is kept over 60 frames because the pieces fall again, and a single late sample would
  // miss it. With a height of 1000, some piece must pass 600.
  float highest = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Frame();
    for (auto* rect :
         confetti->gameObject()->GetComponentsInChildren<engine::UiRect>()) {
      // The search also returns the confetti's own rect, which is not a piece.
      if (rect != confetti->GetComponent<engine::UiRect>()) {
        highest = std::max(highest, rect->anchoredPosition.y);
      }
    }
  }
  EXPECT_GT(highest, height * 0.6f) << "it reaches over the middle of the screen";

  Seconds(confetti->lifetime);
  EXPECT_EQ(confetti->livePieces(), 0);
  // The count reaches zero first; the child objects get one more frame to go.
  Frame();
  EXPECT_EQ(confetti->transform().childCount(), 0) << "every piece is destroyed";
}

}  // namespace
