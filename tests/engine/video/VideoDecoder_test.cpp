#include "engine/video/VideoDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::VideoDecoder;

const std::string kSkyFarm = GAME_ASSETS_DIR "/Tovren/sky-farm.mp4";  // 360 x 360

// The scaler writes whole blocks; at some sizes (the video's own among them) they ran past the
// end of the frame into whatever followed it on the heap.
TEST(VideoDecoder, AFrameStaysInsideItsBufferAtAnySize) {
  constexpr std::uint8_t kGuard = 0x5A;
  constexpr std::size_t kGuardBytes = 256;
  for (int size : {360, 48, 250, 512}) {
    std::string error;
    auto decoder = VideoDecoder::Open(kSkyFarm, size, size, error);
    ASSERT_TRUE(decoder) << error;
    const std::size_t frameBytes = static_cast<std::size_t>(size) * size * 4;
    std::vector<std::uint8_t> buffer(frameBytes + kGuardBytes, kGuard);
    double seconds = -1;
    ASSERT_EQ(decoder->Next(buffer.data(), seconds, error), VideoDecoder::Result::Frame)
        << error;
    EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(frameBytes),
                            buffer.end(), [](std::uint8_t b) { return b == kGuard; }))
        << size << " px";
    // Written up to its last pixel, which is opaque.
    EXPECT_EQ(buffer[frameBytes - 1], 255) << size << " px";
  }
}

}  // namespace
