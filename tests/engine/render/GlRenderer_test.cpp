/*
 * Draws small hand-made passes with the OpenGL renderer and checks the pixels read back, as well
 * as the lifetime of a mesh's GPU buffers. The helpers wrap a pass in a 64 x 64 frame, draw it and
 * sample three points of the middle row, so a test only describes its meshes and compares colours.
 * Pixel checks allow a small difference for rounding where a colour is blended, lit or greyed. The
 * renderer uploads a mesh when it is drawn, so the buffer test has to draw before it can look at
 * any buffers.
 */
#include "engine/render/GlRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "common/GlFixture.h"
#include "engine/platform/Window.h"
#include "engine/render/GlApi.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"

namespace {

using engine::Shading;
using engine::Texture;
using engine::Vec3;
using engine::Vec4;
using Pixels = std::vector<std::uint8_t>;

class GlMeshes : public GlFixture {
 protected:
  // A box bigger than the view, facing it; returns the centre pixel.
  Pixels DrawCentre(engine::Mesh* mesh, Texture* texture, Shading shading, Vec4 color, float grey) {
    engine::CameraPass pass;
    pass.viewport = {0, 0, 64, 64};
    pass.grey = grey;
    pass.lightDirection = {1, 0, 0};  // across the faces seen: ambient light only
    pass.lightColor = {1, 1, 1};
    pass.ambient = {0.5f, 0.5f, 0.5f};
    engine::InstanceData instance{glm::scale(engine::Mat4(1.0f), Vec3(1.5f)), color};
    // A null mesh leaves the pass empty, which lets a test run one more frame without touching any
    // mesh.
    if (mesh) pass.meshBatches.push_back({mesh, texture, shading, {instance}});
    return Draw(pass)[1];
  }

  // The pixels at a quarter, half and three quarters of the way across the middle row.
  std::vector<Pixels> Draw(const engine::CameraPass& pass) {
    engine::RenderFrame frame;
    frame.screenWidth = frame.screenHeight = 64;
    frame.passes = {pass};
    frame.passCount = 1;
    renderer->Draw(frame, {});
    Pixels screen = renderer->ReadPixels(64, 64);
    std::vector<Pixels> row;
    for (std::size_t x : {16, 32, 48}) {
      // Four bytes a pixel, row by row: for x = 16 this is (32 x 64 + 16) x 4 = 8256. Alpha is
      // read past and not returned.
      std::size_t i = (32 * 64 + x) * 4;
      row.push_back({screen[i], screen[i + 1], screen[i + 2]});
    }
    return row;
  }

  // The scale is applied before the translation, so the size does not stretch the position.
  static engine::InstanceData At(Vec3 position, Vec3 size, Vec4 color) {
    return {glm::scale(glm::translate(engine::Mat4(1.0f), position), size), color};
  }

  // Every pixel has the same colour, so the result does not depend on where or how the texture is
  // sampled.
  static std::shared_ptr<Texture> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto texture = std::make_shared<Texture>(2, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, r, g, b, 255);
    }
    return texture;
  }

};

// Plain-coloured and textured meshes are drawn by two programs; each must light, texture and
// grey the same way.
TEST_F(GlMeshes, PlainAndTexturedMeshesAreLitTexturedAndGreyed) {
  auto green = Solid(0, 255, 0);
  const Vec4 red{1, 0, 0, 1}, white{1, 1, 1, 1};
  struct Case {
    const char* name;
    Texture* texture;
    Shading shading;
    Vec4 color;
    float grey;
    Pixels expected;
  };
  // Lit cases get the ambient half alone: 255 x 0.5 = 127.5, about 128. Grey is weighted by
  // channel, about 0.30 for red and 0.59 for green, hence 76 and 150 rather than an even third of
  // 255.
  const Case cases[] = {
      {"plain flat", nullptr, Shading::Flat, red, 0, {255, 0, 0}},
      {"plain lit", nullptr, Shading::Lit, red, 0, {128, 0, 0}},
      {"plain grey", nullptr, Shading::Flat, red, 1, {76, 76, 76}},
      {"textured flat", green.get(), Shading::Flat, white, 0, {0, 255, 0}},
      {"textured lit", green.get(), Shading::Lit, white, 0, {0, 128, 0}},
      {"textured grey", green.get(), Shading::Flat, white, 1, {150, 150, 150}},
  };
  for (const Case& c : cases) {
    Pixels centre = DrawCentre(engine::Mesh::Box().get(), c.texture, c.shading, c.color, c.grey);
    for (std::size_t channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(centre[channel], c.expected[channel], 2) << c.name << ", channel " << channel;
    }
  }
}

// Drawn together, each hidden part still shows at its own opacity.
TEST_F(GlMeshes, HiddenPartsKeptInSightShowThroughAtTheirOwnOpacity) {
  auto box = engine::Mesh::Box();
  engine::CameraPass pass;
  pass.viewport = {0, 0, 64, 64};
  // A black box that fills the view at z = -0.5, in front of the parts at z = 0.5. An ordinary
  // depth test would hide them completely.
  pass.meshBatches.push_back(
      {box.get(), nullptr, Shading::Flat, {At({0, 0, -0.5f}, {2, 2, 0.1f}, {0, 0, 0, 1})}});
  // Each part is 1 wide, so the one at x = -0.5 covers the left half of the view and the other the
  // right half. The samples at columns 16 and 48 fall in the middle of each.
  for (auto [x, alpha] : {std::pair{-0.5f, 1.0f}, {0.5f, 0.5f}}) {
    pass.silhouettes.push_back(
        {box.get(), nullptr, Shading::Flat, At({x, 0, 0.5f}, {1, 2, 0.1f}, {1, 0, 0, 1}), alpha});
  }
  std::vector<Pixels> row = Draw(pass);
  // Over black, opacity 1 leaves red at 255 and opacity 0.5 gives 127.5, about 128.
  EXPECT_NEAR(row[0][0], 255, 2);
  EXPECT_NEAR(row[2][0], 128, 2);
  EXPECT_EQ(row[0][1], 0);
  EXPECT_EQ(row[2][1], 0);
}

TEST_F(GlMeshes, AMeshThatDiesTakesItsBuffersWithIt) {
  auto mesh = engine::Mesh::Box();
  DrawCentre(mesh.get(), nullptr, Shading::Flat, {1, 1, 1, 1}, 0);
  // The names are copied out now because the mesh that holds them is gone by the time they are
  // checked again.
  const unsigned vertices = mesh->gpuVertexBuffer, array = mesh->gpuVao;
  ASSERT_TRUE(glIsBuffer(vertices));
  ASSERT_TRUE(glIsVertexArray(array));

  // A copy (a sea's own deformed grid) is uploaded on its own.
  engine::Mesh copy(*mesh);
  // If the copy took over the names, two meshes would own the same buffers, and the end of one
  // would take them from the other.
  EXPECT_EQ(copy.gpuVao, 0u);

  mesh.reset();
  // The buffers are checked after another Draw rather than straight after the reset, so the
  // renderer has had a frame in which to delete them.
  DrawCentre(nullptr, nullptr, Shading::Flat, {}, 0);
  EXPECT_FALSE(glIsBuffer(vertices));
  EXPECT_FALSE(glIsVertexArray(array));
}

}  // namespace
