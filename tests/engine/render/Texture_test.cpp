#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/RuntimeFixture.h"
#include "common/GlFixture.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Sprite.h"

using engine::Texture;
using engine::TexturePtr;
using Pixels = std::vector<std::uint8_t>;

namespace {

// A 2x1 sourced texture that counts how often its pixels were made.
TexturePtr Counted(int& made) {
  return std::make_shared<Texture>(2, 1, [&made](Pixels& px) {
    ++made;
    px = {10, 20, 30, 255, 40, 50, 60, 255};
    return true;
  });
}

}  // namespace

TEST(Texture, SourcedPixelsAreMadeOnlyWhenAskedAndAgainAfterRelease) {
  int made = 0;
  TexturePtr texture = Counted(made);
  EXPECT_FALSE(texture->hasPixels());
  EXPECT_EQ(made, 0);
  EXPECT_EQ(texture->pixels(), (Pixels{10, 20, 30, 255, 40, 50, 60, 255}));
  texture->pixels();
  EXPECT_EQ(made, 1);
  texture->ReleasePixels();
  EXPECT_FALSE(texture->hasPixels());
  EXPECT_EQ(texture->pixels()[4], 40);
  EXPECT_EQ(made, 2);
}

TEST(Texture, PlainPixelsAreKeptAndAFailingSourceShowsTransparent) {
  Texture plain(2, 2);
  plain.SetPixel(1, 1, 1, 2, 3, 4);
  plain.ReleasePixels();  // code owns a plain texture's pixels: they stay
  ASSERT_EQ(plain.pixels().size(), 16u);
  EXPECT_EQ(plain.pixels()[12], 1);

  Texture broken(1, 1, [](Pixels& px) {
    px[3] = 200;  // half-written before failing
    return false;
  });
  EXPECT_EQ(broken.pixels(), (Pixels{0, 0, 0, 0}));
}

TEST(Texture, DownscaleAveragesAreaAndKeepsTheColourOfWhatIsSeen) {
  struct Case {
    const char* name;
    int width, height, toWidth, toHeight;
    Pixels in, out;
  };
  const std::vector<Case> cases = {
      {"uniform colour stays", 2, 2, 1, 1, Pixels(16, 100), {100, 100, 100, 100}},
      // A transparent neighbour's black does not darken the edge; alpha is the mean.
      {"transparent neighbour", 2, 1, 1, 1, {200, 100, 50, 255, 0, 0, 0, 0}, {200, 100, 50, 128}},
      {"all transparent", 2, 1, 1, 1, Pixels(8, 0), {0, 0, 0, 0}},
      // Three to two: the middle pixel is shared half and half.
      {"uneven ratio",
       3,
       1,
       2,
       1,
       {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255},
       {30, 30, 30, 255, 150, 150, 150, 255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::Downscale(c.in, c.width, c.height, c.toWidth, c.toHeight), c.out) << c.name;
  }
}

class TextureLoading : public testing_support::RuntimeTest {};

TEST_F(TextureLoading, AFileIsReadOnceForAllItsImagesAndDecodedOnlyWhenDrawn) {
  TexturePtr first = engine::sprites::LoadTexture("ui/art/icon_star.png");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->sourced());
  EXPECT_FALSE(first->hasPixels());  // the header gave the size
  EXPECT_GT(first->width(), 0);
  EXPECT_EQ(engine::sprites::LoadTexture("ui/art/icon_star.png"), first);

  // A run that draws nothing (the null back end) never decodes it.
  engine::RenderSystem nothingDrawn;
  runtime->AddSystem(&nothingDrawn);
  Step(2);
  runtime->RemoveSystem(&nothingDrawn);
  EXPECT_FALSE(first->hasPixels());
  EXPECT_TRUE(engine::TexturesAwaitingUpload().empty());

  // Asked for, the pixels are the file's.
  const Pixels& px = first->pixels();
  ASSERT_EQ(px.size(), static_cast<std::size_t>(first->width() * first->height() * 4));
  bool anyOpaque = false;
  for (std::size_t i = 3; i < px.size(); i += 4) anyOpaque = anyOpaque || px[i] == 255;
  EXPECT_TRUE(anyOpaque);

  EXPECT_FALSE(engine::sprites::LoadTexture("ui/art/no_such_file.png"));
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"Texture \"ui/art/no_such_file.png\" could not be read"});
}

class TextureUpload : public GlFixture {
 protected:
  // Draws a 64 x 64 quad of the texture over the screen; returns the centre pixel.
  std::vector<std::uint8_t> DrawCentre(const TexturePtr& texture) {
    engine::UiDrawList ui;
    const engine::Vec4 white{1, 1, 1, 1};
    ui.vertices = {{{0, 0}, {0, 0}, white},
                   {{64, 0}, {1, 0}, white},
                   {{64, 64}, {1, 1}, white},
                   {{0, 64}, {0, 1}, white}};
    ui.indices = {0, 1, 2, 0, 2, 3};
    ui.batches = {{texture, {0, 0, 0, 0}, 0, 6}};
    engine::RenderFrame frame;
    frame.screenWidth = frame.screenHeight = 64;
    renderer->Draw(frame, ui);
    Pixels screen = renderer->ReadPixels(64, 64);
    std::size_t i = (32 * 64 + 32) * 4;
    return {screen[i], screen[i + 1], screen[i + 2]};
  }
  static TexturePtr Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::make_shared<Texture>(16, 16, [=](Pixels& px) {
      for (std::size_t i = 0; i < px.size(); i += 4)
        px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
      return true;
    });
  }

};

TEST_F(TextureUpload, ADrawnTextureKeepsNoCopyAndAStoredSmallerOneLooksTheSame) {
  TexturePtr red = Solid(255, 0, 0);
  EXPECT_EQ(DrawCentre(red), (Pixels{255, 0, 0}));
  EXPECT_FALSE(red->hasPixels());

  TexturePtr green = Solid(0, 255, 0);
  green->NoteDrawScale(0.25f);  // stored at 4 x 4
  EXPECT_EQ(DrawCentre(green), (Pixels{0, 255, 0}));
  EXPECT_FLOAT_EQ(green->gpuScale, 0.25f);
  green->NoteDrawScale(1.0f);  // now drawn at full size: stored again, from its source
  EXPECT_EQ(DrawCentre(green), (Pixels{0, 255, 0}));
  EXPECT_FLOAT_EQ(green->gpuScale, 1.0f);
}

// A font atlas: one byte of coverage per pixel, drawn as white at that opacity.
TEST_F(TextureUpload, AOneChannelTextureDrawsWhiteAtItsCoverage) {
  auto coverage = std::make_shared<Texture>(
      16, 16,
      [](Pixels& px) {
        EXPECT_EQ(px.size(), 16u * 16u);
        std::fill(px.begin(), px.end(), std::uint8_t{128});
        return true;
      },
      Texture::Format::Alpha8);
  Pixels centre = DrawCentre(coverage);
  for (std::uint8_t channel : centre) EXPECT_NEAR(channel, 128, 1);
  EXPECT_FALSE(coverage->hasPixels());
}

TEST_F(TextureUpload, QueuedTexturesWaitForTheirTurnWithinAFrameBudget) {
  // Each takes a millisecond to make: far more than one frame's budget in all.
  std::vector<TexturePtr> many;
  for (int i = 0; i < 30; ++i) {
    many.push_back(std::make_shared<Texture>(4, 4, [](Pixels& px) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::fill(px.begin(), px.end(), std::uint8_t{255});
      return true;
    }));
    engine::QueueForUpload(many.back());
  }
  TexturePtr last = many.back();
  EXPECT_EQ(DrawCentre(last), (Pixels{0, 0, 0}));  // not drawn before its turn
  EXPECT_FALSE(engine::TexturesAwaitingUpload().empty());
  EXPECT_FALSE(many.front()->awaitingUpload);
  for (int frame = 0; frame < 100 && !engine::TexturesAwaitingUpload().empty(); ++frame) {
    DrawCentre(nullptr);
  }
  EXPECT_TRUE(engine::TexturesAwaitingUpload().empty());
  EXPECT_EQ(DrawCentre(last), (Pixels{255, 255, 255}));
}
