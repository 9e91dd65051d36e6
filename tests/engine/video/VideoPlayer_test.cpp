#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "common/ParamNames.h"
#include "common/ProcessMaps.h"
#include "common/RuntimeFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::VideoPlayer;
using Pixels = std::vector<std::uint8_t>;

const std::string kBubblePop = GAME_ASSETS_DIR "/Tovren/bubble-pop.mp4";  // changes every frame
const std::string kSkyFarm = GAME_ASSETS_DIR "/Tovren/sky-farm.mp4";      // 120 frames, 30 fps
constexpr long kSkyFarmFrames = 120;                                      // as every shipped video

bool AllPixels(const Pixels& pixels, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    if (pixels[i] != r || pixels[i + 1] != g || pixels[i + 2] != b || pixels[i + 3] != 255) {
      return false;
    }
  }
  return true;
}

class VideoPlayerTest : public testing_support::RuntimeTest {
 protected:
  VideoPlayer* MakePlayer(const std::string& url) {
    auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    player->targetTexture = std::make_shared<engine::RenderTexture>(48, 48);
    player->url = url;
    return player;
  }

  const Pixels& Shown(VideoPlayer* player) { return player->targetTexture->color->pixels(); }

  // One frame of the main loop, then a pause in real time so that the worker keeps ahead.
  void StepAndWait(float dt = 1.0f / 60.0f) {
    Step(1, dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }

  // Steps until the player has shown `count` frames since its Play; false when it never does.
  bool StepUntilShown(VideoPlayer* player, long count) {
    for (int i = 0; i < 3000 && player->framesShown() < count; ++i) StepAndWait();
    return player->framesShown() == count;
  }
};

// The playback clock is unscaled: the video runs at its own pace while the game is slowed
// down for a rewarded video.
class VideoPlayerTimeScale : public VideoPlayerTest, public testing::WithParamInterface<float> {
 protected:
  void TearDown() override { engine::Time::setTimeScale(1); }
};

TEST_P(VideoPlayerTimeScale, TheTextureShowsNewFramesOverUnscaledTime) {
  engine::Time::setTimeScale(GetParam());
  VideoPlayer* player = MakePlayer(kBubblePop);
  player->Play();
  ASSERT_TRUE(player->isPlaying());
  ASSERT_TRUE(StepUntilShown(player, 1));
  const Pixels first = Shown(player);
  const std::uint64_t version = player->targetTexture->color->version();
  EXPECT_FALSE(AllPixels(first, 0, 0, 0));

  // Half a second at 30 frames a second: up to 15 frames, fewer only if the decoder fell
  // behind on a busy machine (the clock then holds rather than skipping ahead).
  for (int i = 0; i < 30; ++i) StepAndWait();
  EXPECT_GE(player->framesShown(), 1 + 8);
  EXPECT_LE(player->framesShown(), 1 + 15);
  EXPECT_NE(Shown(player), first);
  EXPECT_GT(player->targetTexture->color->version(), version);
  EXPECT_TRUE(log.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Scales, VideoPlayerTimeScale, testing::Values(1.0f, 0.001f),
                         [](const testing::TestParamInfo<float>& info) {
                           return std::string(info.param == 1 ? "Normal" : "SlowedDown");
                         });

TEST_F(VideoPlayerTest, ALoopingVideoStartsAgainAtItsFirstFrame) {
  VideoPlayer* player = MakePlayer(kSkyFarm);
  player->Play();
  ASSERT_TRUE(StepUntilShown(player, 1));
  const Pixels first = Shown(player);
  ASSERT_TRUE(StepUntilShown(player, kSkyFarmFrames));
  EXPECT_NE(Shown(player), first);
  ASSERT_TRUE(StepUntilShown(player, kSkyFarmFrames + 1));
  EXPECT_EQ(Shown(player), first);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(log.Errors().empty());
}

// Every shipped video, and a whole file of a container without an index, plays to its end
// without being taken for a cut one; all are 4 s at 30 frames a second.
class VideoPlayerWholeFile : public VideoPlayerTest,
                             public testing::WithParamInterface<std::string> {};

TEST_P(VideoPlayerWholeFile, ShowsEveryFrameOnceWithoutLoopingAndKeepsTheLast) {
  VideoPlayer* player = MakePlayer(GetParam());
  player->isLooping = false;
  player->Play();
  for (int i = 0; i < 3000 && player->isPlaying(); ++i) StepAndWait();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->failed());
  EXPECT_EQ(player->framesShown(), kSkyFarmFrames);
  EXPECT_FALSE(AllPixels(Shown(player), 0, 0, 0));
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Files, VideoPlayerWholeFile,
                         testing::Values(kSkyFarm, kBubblePop,
                                         GAME_ASSETS_DIR "/Tovren/tower-rush.mp4",
                                         GAME_TESTS_DIR "/engine/video/sky-farm.mkv"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return testing_support::ParamName(
                               fs::path(info.param).filename().string());
                         });

TEST_F(VideoPlayerTest, StopKeepsTheLastFrameAClearedTargetStaysClearAndPlayStartsOver) {
  VideoPlayer* player = MakePlayer(kBubblePop);
  player->ClearTarget({1, 0, 0, 1});
  EXPECT_TRUE(AllPixels(Shown(player), 255, 0, 0));

  player->Play();
  ASSERT_TRUE(StepUntilShown(player, 1));
  const Pixels first = Shown(player);
  ASSERT_TRUE(StepUntilShown(player, 6));
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  const Pixels last = Shown(player);
  for (int i = 0; i < 10; ++i) StepAndWait();
  EXPECT_EQ(Shown(player), last);

  // No frame decoded before the stop may land on the cleared target later.
  const std::uint64_t version = player->targetTexture->color->version();
  player->ClearTarget(engine::Color::White());
  EXPECT_GT(player->targetTexture->color->version(), version);
  for (int i = 0; i < 10; ++i) StepAndWait();
  EXPECT_TRUE(AllPixels(Shown(player), 255, 255, 255));

  player->Play();
  EXPECT_EQ(player->framesShown(), 0);
  ASSERT_TRUE(StepUntilShown(player, 1));
  EXPECT_EQ(Shown(player), first);
  EXPECT_TRUE(StepUntilShown(player, 3));
}

struct BadFile {
  const char* name;
  void (*make)(const fs::path& path);
};
void PrintTo(const BadFile& f, std::ostream* os) {
  *os << f.name;
}

void WriteBytes(const fs::path& path, const Pixels& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

const BadFile kBadFiles[] = {
    {"truncated",
     [](const fs::path& path) {
       std::ifstream in(kBubblePop, std::ios::binary);
       Pixels bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
       bytes.resize(bytes.size() / 2);
       WriteBytes(path, bytes);
     }},
    {"random_bytes",
     [](const fs::path& path) {
       std::mt19937 random(17);
       Pixels bytes(64 * 1024);
       for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
       WriteBytes(path, bytes);
     }},
    {"empty", [](const fs::path& path) { WriteBytes(path, {}); }},
    {"missing", [](const fs::path&) {}},
    {"a_directory", [](const fs::path& path) { fs::create_directories(path); }},
};

class VideoPlayerBadFile : public VideoPlayerTest, public testing::WithParamInterface<BadFile> {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder = fs::temp_directory_path() / ("video-test-" + std::to_string(getpid()));
};

TEST_P(VideoPlayerBadFile, FailsWithOneErrorNamingTheFileAndShowsNothing) {
  const fs::path path = folder / (std::string(GetParam().name) + ".mp4");
  GetParam().make(path);
  VideoPlayer* player = MakePlayer(path.string());
  player->ClearTarget(engine::Color::White());
  player->Play();
  for (int i = 0; i < 3000 && player->isPlaying(); ++i) StepAndWait();

  EXPECT_TRUE(player->failed());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->framesShown(), 0);
  EXPECT_TRUE(AllPixels(Shown(player), 255, 255, 255));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("\"" + path.string() + "\""), std::string::npos)
      << log.Errors()[0];

  // The owner may try another file; the failure does not stick.
  player->url = kBubblePop;
  player->Play();
  EXPECT_FALSE(player->failed());
  EXPECT_TRUE(StepUntilShown(player, 1));
}

INSTANTIATE_TEST_SUITE_P(Files, VideoPlayerBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A container without an index opens even when cut short; the break shows only while decoding.
// sky-farm.mkv beside this file is the shipped sky-farm.mp4 remuxed (ffmpeg -i ... -c copy).
TEST_F(VideoPlayerTest, AFileThatBreaksOffWhilePlayingFailsAtTheBreak) {
  const fs::path path =
      fs::temp_directory_path() / ("video-cut-" + std::to_string(getpid()) + ".mkv");
  std::ifstream in(GAME_TESTS_DIR "/engine/video/sky-farm.mkv", std::ios::binary);
  Pixels bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes.resize(bytes.size() / 2);
  WriteBytes(path, bytes);
  VideoPlayer* player = MakePlayer(path.string());
  player->Play();
  EXPECT_TRUE(player->isPlaying());
  for (int i = 0; i < 3000 && player->isPlaying(); ++i) StepAndWait();
  fs::remove(path);
  EXPECT_TRUE(player->failed());
  EXPECT_GT(player->framesShown(), 0);
  EXPECT_LT(player->framesShown(), kSkyFarmFrames);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find(path.string()), std::string::npos) << log.Errors()[0];
}

bool VideoLibrariesLoaded() {
  return testing_support::LibraryMapped("libavcodec");
}

// Headless: a render system without a renderer. Nobody sees the video, so nothing of it is
// decoded or even loaded; a file that is not there is still refused.
TEST_F(VideoPlayerTest, ARunThatDrawsNothingDecodesNothingAndStillRefusesAMissingFile) {
  const bool loadedBefore = VideoLibrariesLoaded();  // by an earlier test of this process
  engine::RenderSystem drawsNothing;
  runtime->AddSystem(&drawsNothing);
  VideoPlayer* player = MakePlayer(kBubblePop);
  player->ClearTarget(engine::Color::White());
  player->Play();
  for (int i = 0; i < 20; ++i) StepAndWait();
  EXPECT_FALSE(player->failed());
  EXPECT_EQ(player->framesShown(), 0);
  EXPECT_FALSE(player->targetTexture->color->hasPixels());
  if (!loadedBefore) {
    EXPECT_FALSE(VideoLibrariesLoaded());
  }
  EXPECT_TRUE(log.Errors().empty());

  player->url = kBubblePop + ".missing";
  player->Play();
  EXPECT_TRUE(player->failed());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("no such file"), std::string::npos) << log.Errors()[0];
  runtime->RemoveSystem(&drawsNothing);
}

// A promo loads the video libraries ahead of its Play and gives them back when it is over: a
// level carries none of their pages.
TEST_F(VideoPlayerTest, TheVideoLibrariesAreLoadedForAPromoAndUnloadedAfterIt) {
  using testing_support::LibraryMappedBecomes;
  VideoPlayer* player = MakePlayer(kSkyFarm);
  player->ClearTarget(engine::Color::White());
  EXPECT_TRUE(LibraryMappedBecomes("libavcodec", true));  // before any Play
  player->Play();
  ASSERT_TRUE(StepUntilShown(player, 2));
  player->gameObject()->SetActive(false);
#if !defined(__SANITIZE_ADDRESS__)  // which keeps them (VideoDecoder.cpp)
  EXPECT_TRUE(LibraryMappedBecomes("libavcodec", false));
#endif

  player->gameObject()->SetActive(true);
  player->Play();  // loads them again itself
  ASSERT_TRUE(StepUntilShown(player, 2));
  EXPECT_TRUE(log.Errors().empty());
}

// Each case ends a player whose worker is busy or asleep on a full ring; the sanitizer run
// tells a thread or frame left behind.
TEST_F(VideoPlayerTest, EndingAPlayingPlayerEndsItsWorker) {
  VideoPlayer* destroyedAtOnce = MakePlayer(kBubblePop);
  destroyedAtOnce->Play();
  engine::Destroy(*destroyedAtOnce->gameObject());

  VideoPlayer* destroyedLater = MakePlayer(kBubblePop);
  destroyedLater->Play();
  ASSERT_TRUE(StepUntilShown(destroyedLater, 2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the ring fills up
  engine::Destroy(*destroyedLater->gameObject());

  VideoPlayer* hidden = MakePlayer(kBubblePop);
  hidden->Play();
  hidden->Play();  // a restart replaces the worker
  hidden->gameObject()->SetActive(false);
  EXPECT_FALSE(hidden->isPlaying());
  StepAndWait();

  MakePlayer(kBubblePop)->Play();  // left to the runtime's end
  EXPECT_TRUE(log.Errors().empty());
}

// Templates carry the player's settings; a copy draws into a target of its own.
TEST_F(VideoPlayerTest, ACopyKeepsTheSettingsAndMakesItsOwnTarget) {
  auto* original = GameObject::Create("Video")->AddComponent<VideoPlayer>();
  original->url = kSkyFarm;
  original->isLooping = false;
  original->width = 96;
  original->height = 64;
  auto* copy = engine::Instantiate(original->gameObject())->GetComponent<VideoPlayer>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->url, kSkyFarm);
  EXPECT_FALSE(copy->isLooping);
  ASSERT_TRUE(copy->targetTexture);
  EXPECT_NE(copy->targetTexture, original->targetTexture);
  EXPECT_EQ(copy->targetTexture->width, 96);
  EXPECT_EQ(copy->targetTexture->height, 64);
}

// Through the real renderer: raw images show each new frame of their player's target and a
// cleared target as white. Opt-in, as the GL driver keeps allocations the leak checker reports:
// set VIDEO_SCREENSHOT to a PNG path (needs a display) and the last frame is written there.
class VideoOnScreen : public testing_support::UiTest {
 protected:
  VideoPlayer* Panel(GameObject* canvas, const std::string& url, float y) {
    GameObject* panel = GameObject::Create("Video");
    panel->transform().SetParent(&canvas->transform(), false);
    auto* rect = panel->AddComponent<engine::UiRect>();
    rect->sizeDelta = {240, 240};
    rect->anchoredPosition = {0, y};
    auto* player = panel->AddComponent<VideoPlayer>();
    player->targetTexture = std::make_shared<engine::RenderTexture>(256, 256);
    player->url = url;
    player->ClearTarget(engine::Color::White());
    panel->AddComponent<engine::RawImage>()->textureRef = player->targetTexture->color;
    return player;
  }
  Pixels Draw() {
    engine::RenderFrame frame;
    frame.screenWidth = engine::Screen::width();
    frame.screenHeight = engine::Screen::height();
    renderer->Draw(frame, engine::CurrentUiDrawList());
    return renderer->ReadPixels(frame.screenWidth, frame.screenHeight);
  }
  // The pixel of the screen at the centre of a player's panel.
  std::array<std::uint8_t, 3> Centre(const Pixels& screen, VideoPlayer* player) {
    engine::Vec2 p = player->GetComponent<engine::UiRect>()->LocalToScreen({0, 0});
    const auto row = static_cast<std::size_t>(engine::Screen::height() - 1 - static_cast<int>(p.y));
    const std::size_t i =
        (row * static_cast<std::size_t>(engine::Screen::width()) + static_cast<std::size_t>(p.x)) *
        4;
    return {screen[i], screen[i + 1], screen[i + 2]};
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
};

TEST_F(VideoOnScreen, RawImagesShowNewFramesAndAClearedTarget) {
  const char* path = std::getenv("VIDEO_SCREENSHOT");
  if (!path || !*path) GTEST_SKIP() << "set VIDEO_SCREENSHOT to a PNG path (needs a display)";
  std::string error;
  window = engine::Window::Open({.hidden = true}, error);
  ASSERT_TRUE(window) << error;
  renderer = engine::GlRenderer::Create(std::string(GAME_ASSETS_DIR) + "/shaders", error);
  ASSERT_TRUE(renderer) << error;
  GameObject* canvas = Root();
  VideoPlayer* bubbles = Panel(canvas, kBubblePop, 320);
  VideoPlayer* tower = Panel(canvas, GAME_ASSETS_DIR "/Tovren/tower-rush.mp4", 0);
  VideoPlayer* cleared = Panel(canvas, kSkyFarm, -320);
  bubbles->Play();
  tower->Play();
  auto stepUntilBothShow = [&](long count) {
    for (int i = 0; i < 3000 && (bubbles->framesShown() < count || tower->framesShown() < count);
         ++i) {
      Step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  stepUntilBothShow(1);
  const Pixels before = Draw();
  stepUntilBothShow(30);
  const Pixels after = Draw();

  EXPECT_NE(Centre(before, bubbles), Centre(after, bubbles));
  const std::array<std::uint8_t, 3> white = {255, 255, 255};
  EXPECT_NE(Centre(after, tower), white);
  EXPECT_EQ(Centre(before, cleared), white);
  EXPECT_EQ(Centre(after, cleared), white);

  ASSERT_TRUE(engine::ScreenCapture::WritePng(path, engine::Screen::width(),
                                              engine::Screen::height(), after, error))
      << error;
}

}  // namespace
