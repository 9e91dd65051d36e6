/*
 * Checks PNG writing by saving a small image, loading it again with stb_image, and comparing size
 * and pixels. The buffer holds four bytes per pixel in RGBA order, with the top row first.
 * Failures return false with a message.
 */
#include "engine/render/ScreenCapture.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>
#include <filesystem>

using namespace engine;

namespace {

TEST(RenderScreenCapture, WritesAPngOfTheGivenSizeAndPixels) {
  const int w = 7, h = 3;
  std::vector<std::uint8_t> rgba(w * h * 4, 0);
  // Gives the byte offset of a pixel: (6, 0) is 24 and (0, 2) is 14 * 4 = 56. The same offsets
  // serve for writing and reading.
  auto at = [&](int x, int y) { return static_cast<std::size_t>((y * w + x) * 4); };
  // Marking opposite corners in different channels of a non-square image would expose a flip or
  // swapped channels.
  rgba[at(6, 0)] = 255;  // top-right red
  rgba[at(6, 0) + 3] = 255;
  rgba[at(0, 2) + 2] = 200;  // bottom-left blue
  rgba[at(0, 2) + 3] = 255;
  // The process id keeps test runs at the same time from sharing a file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("capture_test-" + std::to_string(::getpid()) + ".png"))
                         .string();
  std::string error;
  ASSERT_TRUE(ScreenCapture::WritePng(path, w, h, rgba, error)) << error;
  int rw = 0, rh = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, so the offsets stay valid.
  unsigned char* read = stbi_load(path.c_str(), &rw, &rh, &channels, 4);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(rw, w);
  EXPECT_EQ(rh, h);
  EXPECT_EQ(read[at(6, 0)], 255);
  EXPECT_EQ(read[at(0, 2) + 2], 200);
  EXPECT_EQ(read[at(3, 1) + 3], 0);
  stbi_image_free(read);
  std::filesystem::remove(path);
}

TEST(RenderScreenCapture, RefusesWrongSizesAndUnwritablePaths) {
  std::string error;
  // A 2 by 2 image needs 16 bytes, so 3 are refused.
  EXPECT_FALSE(ScreenCapture::WritePng("/tmp/x.png", 2, 2, std::vector<std::uint8_t>(3), error));
  EXPECT_NE(error.find("bad image size"), std::string::npos);
  EXPECT_FALSE(
      ScreenCapture::WritePng("/nonexistent/dir/x.png", 1, 1, std::vector<std::uint8_t>(4), error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
