// The capture tools: the frame-rate meter, numbered screenshots and the grey switch.
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "common/RuntimeFixture.h"
#include "devtools/DebugShortcuts.h"
#include "devtools/FpsMeter.h"
#include "devtools/GrayscaleEffectManager.h"
#include "devtools/RecordingCursor.h"
#include "devtools/ScreenshotManager.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/GreyscaleEffect.h"
#include "engine/tween/TweenSystem.h"

namespace fs = std::filesystem;

namespace {

// The shortcut table is static and outlives the runtime of a single test, so it is emptied both
// before and after.
class Capture : public testing_support::RuntimeTest {
 protected:
  Capture() { DebugShortcuts::Clear(); }  // each tool binds its key once
  ~Capture() override { DebugShortcuts::Clear(); }
};

// A temporary folder that lives as long as this object. The process id and the test name in its
// path keep parallel runs apart, and the destructor removes the folder with its contents even when
// an ASSERT leaves the test early.
struct ScratchFolder {
  fs::path path =
      fs::temp_directory_path() / ("capture-" + std::to_string(::getpid()) +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  ScratchFolder() { fs::create_directories(path); }
  ~ScratchFolder() { fs::remove_all(path); }
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // next call looks for it.
  void Touch(const std::string& name) const { std::ofstream(path / name) << "x"; }
};

TEST_F(Capture, FpsMeterAveragesHalfSecondsAndCapsAt120) {
  FpsMeter* fps = engine::GameObject::Create("Fps")->AddComponent<FpsMeter>();
  // Thirty frames of 1/60 s fill one half-second window, which gives the first average.
  for (int i = 0; i < 30; ++i) fps->AddFrame(1.0f / 60);
  EXPECT_EQ(fps->text(), "60");
  // These frames last one second in all at 400 frames per second, so the value shown is the cap
  // and not the average.
  for (int i = 0; i < 400; ++i) fps->AddFrame(1.0f / 400);
  EXPECT_EQ(fps->value(), 120);
}

TEST_F(Capture, NextScreenshotNameProbesInTensAndSkipsPendingNames) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  EXPECT_EQ(ScreenshotManager::GetNextOutputFileName(dir, "Screenshot-", ".png"),
            "Screenshot-1.png");
  // Fourteen files end in the middle of the second ten, so a search in strides of ten still has to
  // narrow down to 15.
  for (int i = 1; i <= 14; ++i) folder.Touch("Screenshot-" + std::to_string(i) + ".png");
  EXPECT_EQ(ScreenshotManager::GetNextOutputFileName(dir, "Screenshot-", ".png"),
            "Screenshot-15.png");
  // Two captures asked for before either file is written get distinct names.
  EXPECT_EQ(
      ScreenshotManager::GetNextOutputFileName(dir, "Screenshot-", ".png", {"Screenshot-15.png"}),
      "Screenshot-16.png");
}

TEST_F(Capture, AScreenshotNobodyDrawsGivesUpWithAnError) {
  ScratchFolder folder;
  // Screenshots go to a folder below the persistent one, so this keeps them inside the scratch
  // folder.
  engine::DataFolders::setPersistent(folder.path.string());
  auto* shots = engine::GameObject::Create("Shots")->AddComponent<ScreenshotManager>();
  Step();
  shots->Capture();
  // No frame runs between the two requests, so the second has to avoid a name that is reserved but
  // not yet on disk.
  shots->Capture();
  EXPECT_TRUE(shots->IsCapturing());
  Step(60);
  EXPECT_TRUE(shots->IsCapturing());  // still waiting at 1 s
  // Together with the first 60 this makes 130 frames, about 2.17 s, which is past the 2 s limit.
  Step(70);
  EXPECT_FALSE(shots->IsCapturing());
  EXPECT_TRUE(shots->GetLastScreenshotPath().empty());
  const std::string dir = (folder.path / "Screenshots").string();
  EXPECT_EQ(
      log.Errors(),
      (std::vector<std::string>{
          "Screenshot " + dir + "/Screenshot-1.png was not written within 2 s (no frame was drawn)",
          "Screenshot " + dir +
              "/Screenshot-2.png was not written within 2 s (no frame was drawn)"}));
}

TEST_F(Capture, GreyCoversTheCamerasThereWhenSwitchedOn) {
  auto* grey = engine::GameObject::Create("Grey")->AddComponent<GrayscaleEffectManager>();
  auto* first = engine::GameObject::Create("First")->AddComponent<engine::Camera>();
  Step();
  grey->Toggle();
  // The effect is there without a frame in between. ASSERT stops the test here because the next
  // line dereferences the pointer.
  ASSERT_NE(first->gameObject()->GetComponent<engine::GreyscaleEffect>(), nullptr);
  EXPECT_EQ(first->gameObject()->GetComponent<engine::GreyscaleEffect>()->factor, 1);
  auto* later = engine::GameObject::Create("Later")->AddComponent<engine::Camera>();
  Step();
  // Cameras are gathered at the moment of switching on, so one created afterwards stays in colour.
  EXPECT_EQ(later->gameObject()->GetComponent<engine::GreyscaleEffect>(), nullptr);
  grey->Toggle();
  // Switching off is checked only after a frame, unlike switching on, which shows at once.
  Step();
  EXPECT_EQ(first->gameObject()->GetComponent<engine::GreyscaleEffect>(), nullptr);
  grey->Toggle();
  // Switching on again gathers the cameras afresh, and the later one is now among them.
  EXPECT_NE(later->gameObject()->GetComponent<engine::GreyscaleEffect>(), nullptr);
}

TEST_F(Capture, RecordingPointerFadesInAndShrinksWhileHeld) {
  engine::TweenSystem tweens;
  engine::InputSystem input(nullptr);
  // The runtime is given the address of a local object, so the system has to be removed again
  // before the test returns.
  runtime->AddSystem(&input);
  engine::Input::Reset();
  auto* cursor = engine::GameObject::Create("Cursor")->AddComponent<RecordingCursor>();
  Step();
  EXPECT_EQ(cursor->opacity, 0);
  cursor->ToggleShow();
  Step(12);  // 0.2 s: the fade takes 0.15 s
  EXPECT_FLOAT_EQ(cursor->opacity, 1);
  engine::Input::FeedPointerDown({100, 200});
  Step(12);
  EXPECT_FLOAT_EQ(cursor->scale, RecordingCursor::PRESSED_SCALE);
  EXPECT_EQ(cursor->position, engine::Vec2(100, 200));
  engine::Input::FeedPointerUp({100, 200});
  Step(12);
  EXPECT_FLOAT_EQ(cursor->scale, 1);
  EXPECT_FALSE(cursor->mouseDown);
  // Anchored positions count from the centre, so the far corner of the screen maps to half the
  // canvas: 576 / 576 * 1080 - 540 = 540, and likewise 1920 - 960 = 960.
  EXPECT_EQ(RecordingCursor::ScreenToAnchoredPosition({576, 1280}, {576, 1280}, {1080, 1920}),
            engine::Vec2(540, 960));
  runtime->RemoveSystem(&input);
  engine::Input::Reset();
}

}  // namespace
