/*
 * Checks the debug drawing helpers, the joining of log text and the list of dynamic log lines.
 * Shapes become LineRenderer objects under a common debug parent, and the tests count the active
 * ones as frames pass. A line without a duration lasts for the frame it was drawn in, while a
 * timed one stays until its time is up. Drawing depends on the configuration that the fixture
 * installs in App::currentConfig.
 */
#include "devtools/DDebug.h"

#include "common/RuntimeFixture.h"
#include "core/App.h"
#include "core/AppConfig.h"
#include "devtools/DebugItemPool.h"
#include "devtools/DynamicLogManager.h"
#include "engine/render/LineRenderer.h"

namespace {

class DebugDrawing : public testing_support::RuntimeTest {
 protected:
  DebugDrawing() { App::currentConfig = &config; }
  ~DebugDrawing() override {
    // The global pointer refers to a member of this fixture, so it is reset before that member is
    // destroyed. The dynamic lines go too, since their callbacks capture locals of the test.
    App::currentConfig = nullptr;
    DynamicLogManager::Clear();
  }
  // Live lines under the debug parent.
  int ActiveLines() const {
    int count = 0;
    for (auto* line : DDebug::InitDebugParent().GetComponentsInChildren<engine::LineRenderer>()) {
      // Pooled lines that are not in use remain as inactive objects and add 0 here.
      count += line->gameObject()->activeInHierarchy();
    }
    return count;
  }
  AppConfig config;
};

TEST(DDebugText, JoinsValuesWithCommasAndNoTrailingSeparator) {
  EXPECT_EQ(DDebug::GetLogText(1, "a", 2.5), "1, a, 2.5");
  EXPECT_EQ(DDebug::GetLogText(true), "true");
  EXPECT_EQ(DDebug::GetLogText(), "");
}

TEST_F(DebugDrawing, ALineDrawnEveryFrameReusesOnePooledObject) {
  for (int frame = 0; frame < 10; ++frame) {
    DDebug::DrawLine({0, 0, 0}, {1, 0, 0}, engine::Color::White());
    Step();
  }
  auto* pool = DDebug::InitDebugParent().GetComponentInChildren<DebugItemPool>();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->createdCount(), 1u);  // last frame's line is dead by now and taken again
  Step();
  EXPECT_EQ(ActiveLines(), 0);  // nothing drawn this frame: nothing left on screen
}

TEST_F(DebugDrawing, ShapesDrawTheirLinesAndTimedLinesLast) {
  // The pieces listed below come to 136 + 119 = 255 lines.
  DDebug::DrawSphere({0, 0, 0}, 1, engine::Color::White());
  // 16 sectors and 8 stacks: 8 x 17 meridian pieces and 7 x 17 parallel pieces.
  EXPECT_EQ(ActiveLines(), 8 * 17 + 7 * 17);
  // Lets the sphere's lines expire, so that the next count starts from none.
  Step(2);
  DDebug::DrawCircle({0, 0, 0}, 1, engine::Color::White(), 0.05f, 0.1f);  // at least 4 sides
  DDebug::DrawPoint({0, 0, 0}, engine::Color::White());
  DDebug::DrawLine({0, 0, 0}, {0, 1, 0}, engine::Color::White(), 0.05f, 0.5f);
  // Four sides of the circle, three lines for the point and the single timed line make 8.
  EXPECT_EQ(ActiveLines(), 4 + 3 + 1);
  Step(2);
  EXPECT_EQ(ActiveLines(), 1);  // only the timed one
  // With the two frames before, this is 42 frames or 0.7 s, past the 0.5 s of the timed line.
  Step(40);
  EXPECT_EQ(ActiveLines(), 0);
}

TEST_F(DebugDrawing, NothingIsDrawnWhenTheConfigurationTurnsItOff) {
  config.debugDraw = false;
  DDebug::DrawLine({0, 0, 0}, {1, 0, 0}, engine::Color::White());
  DDebug::DrawSphere({0, 0, 0}, 1, engine::Color::White());
  DDebug::DrawText("hi", {0, 0, 0}, engine::Color::White());
  EXPECT_EQ(ActiveLines(), 0);
  DDebug::DrawBounds({{0, 0, 0}, {1, 1, 1}}, engine::Color::White());  // a developer's box
  // Bounds are drawn even with debug drawing off: one line for each of the 12 edges of a box.
  EXPECT_EQ(ActiveLines(), 12);
}

TEST_F(DebugDrawing, RemovingDynamicLogZeroKeepsTheOthersAndLaterAdds) {
  int value = 1;
  DDebug::AddDynamicLog([&] { return "a" + std::to_string(value); });
  DDebug::AddDynamicLog([] { return std::string("b"); }, {1, 0, 0, 1});
  DDebug::RemoveDynamicLog(0);
  // Only index 0 is left at this point, so removing 3 and colouring 9 must have no effect.
  DDebug::RemoveDynamicLog(3);
  DDebug::SetDynamicLogColor(9, {0, 1, 0, 1});
  ASSERT_EQ(DynamicLogManager::lines().size(), 1u);
  EXPECT_EQ(DynamicLogManager::lines()[0].text, "b");
  // The index returned is the position in the current list: one line is left, so the new one gets
  // 1, where a running counter would give 2.
  EXPECT_EQ(DDebug::AddDynamicLog([&] { return std::to_string(value); }), 1);
  value = 7;
  // The callback holds value by reference, and Refresh calls it again, so the text becomes "7".
  DynamicLogManager::Refresh();
  EXPECT_EQ(DynamicLogManager::lines()[1].text, "7");
}

}  // namespace
