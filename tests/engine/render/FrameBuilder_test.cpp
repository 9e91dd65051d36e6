/*
 * Checks how a scene of cameras, meshes, lines and text is turned into a frame of draw lists,
 * without drawing anything. Each test creates objects in the runtime, calls Build and reads the
 * passes that come out, one for each active camera in order of depth. Meshes end up in instanced
 * batches or in the silhouette list, while lines and text become quads. Build hands back data that
 * the tests hold by reference, so a test that builds twice finishes with the first result before
 * asking for the second.
 */
#include "engine/render/FrameBuilder.h"

#include "common/RuntimeFixture.h"
#include "engine/anim/StickmanRig.h"
#include "engine/render/Camera.h"
#include "engine/render/GreyscaleEffect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Silhouette.h"
#include "engine/render/TextMesh.h"

using namespace engine;

namespace {

class RenderFrameBuilder : public testing_support::RuntimeTest {
 protected:
  // The default mask of -1 has every bit set, so such a camera sees all layers.
  Camera* MakeCamera(float depth, int mask = -1) {
    GameObject* o = GameObject::Create("Camera");
    o->transform().setPosition({0, 0, -10});
    auto* c = o->AddComponent<Camera>();
    c->depth = depth;
    c->cullingMask = mask;
    return c;
  }
  MeshRenderer* MakeBox(Color color, int layer = kLayerDefault) {
    GameObject* o = GameObject::Create("Box");
    o->setLayer(layer);
    auto* r = o->AddComponent<MeshRenderer>();
    r->material.color = color;
    return r;
  }
  static std::size_t Instances(const CameraPass& pass) {
    std::size_t n = 0;
    for (const MeshBatch& b : pass.meshBatches) n += b.instances.size();
    return n;
  }
  // Leaves out batches without instances, since an empty entry in the list costs no draw call.
  static std::size_t LiveBatches(const CameraPass& pass) {
    std::size_t n = 0;
    for (const MeshBatch& b : pass.meshBatches) n += b.instances.empty() ? 0 : 1;
    return n;
  }
  FrameBuilder builder;
};

TEST_F(RenderFrameBuilder, BatchesByMeshTextureAndShadingNotColour) {
  // The red and green boxes differ in colour alone and share a batch. The flat box and the sphere
  // take one each, which makes three batches for four instances.
  MakeCamera(0);
  MakeBox({1, 0, 0, 1});
  MakeBox({0, 1, 0, 1});
  MakeBox({0, 0, 1, 1})->material.shading = Shading::Flat;
  MakeBox({1, 1, 1, 1})->primitive = PrimitiveMesh::Sphere;
  const RenderFrame& frame = builder.Build(100, 100);
  ASSERT_EQ(frame.passCount, 1u);
  EXPECT_EQ(LiveBatches(frame.passes[0]), 3u);
  EXPECT_EQ(Instances(frame.passes[0]), 4u);
}

TEST_F(RenderFrameBuilder, StickmenShareAHandfulOfDrawCalls) {
  MakeCamera(0);
  for (int i = 0; i < 50; ++i) {
    // The even values of i carry a sword, 25 men of the 50. Each man has six parts and a sword
    // adds one, so 50 x 6 + 25 = 325 instances are expected.
    StickmanRig::Build(*GameObject::Create("Man"), {.sword = i % 2 == 0});
  }
  const CameraPass& pass = builder.Build(100, 100).passes[0];
  EXPECT_EQ(LiveBatches(pass), 3u);  // capsules, spheres, boxes
  EXPECT_EQ(Instances(pass), 50u * 6 + 25);
}

TEST_F(RenderFrameBuilder, PassesFollowDepthAndCullingMasks) {
  // The two masks are complements, so each box is seen by exactly one camera. The UI camera is
  // made first but has the greater depth, so the order of the passes cannot come from the order of
  // creation.
  Camera* ui = MakeCamera(5, LayerBit(kLayerUI));
  Camera* world = MakeCamera(-1, ~LayerBit(kLayerUI));
  MakeBox(Color::White());
  MakeBox(Color::White(), kLayerUI);
  MakeBox(Color::White(), kLayerUI);
  ui->gameObject()->AddComponent<GreyscaleEffect>()->factor = 2;  // clamped
  const RenderFrame& frame = builder.Build(100, 100);
  ASSERT_EQ(frame.passCount, 2u);
  EXPECT_EQ(Instances(frame.passes[0]), 1u);  // the world camera, lower depth, first
  EXPECT_EQ(Instances(frame.passes[1]), 2u);
  EXPECT_EQ(frame.passes[0].grey, 0);
  EXPECT_EQ(frame.passes[1].grey, 1);
  // A disabled camera and a destroyed renderer drop out of the next frame.
  world->setEnabled(false);
  Destroy(ui->gameObject());
  // Lets the runtime move on after Destroy before the next Build. With one camera disabled and the
  // other gone, no pass is left.
  Step();
  EXPECT_EQ(builder.Build(100, 100).passCount, 0u);
}

TEST_F(RenderFrameBuilder, LinesAndTextBecomeQuads) {
  MakeCamera(0);
  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  line->positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  auto* text = GameObject::Create("Text")->AddComponent<TextMesh>();
  text->text = "Hi !";  // the space draws nothing
  const CameraPass& pass = builder.Build(100, 100).passes[0];
  // Three points make two line segments and "Hi !" has three visible characters: five quads of
  // four vertices, 20 in all.
  EXPECT_EQ(pass.quadVertices.size(), (2u + 3u) * 4);
  ASSERT_EQ(pass.quadBatches.size(), 2u);
  // The line has no texture and the text uses the font atlas, so they cannot share a batch.
  EXPECT_EQ(pass.quadBatches[0].texture, nullptr);
  EXPECT_EQ(pass.quadBatches[1].texture, Font::Default()->atlas().get());
  // Centred text: its quads straddle the object's origin.
  float minX = 1e9f, maxX = -1e9f;
  // Starts at 8 to skip the line's two quads of four vertices; the other 12 vertices belong to the
  // text.
  for (std::size_t i = 8; i < pass.quadVertices.size(); ++i) {
    minX = std::min(minX, pass.quadVertices[i].position.x);
    maxX = std::max(maxX, pass.quadVertices[i].position.x);
  }
  EXPECT_NEAR(minX, -maxX, 0.1f);
}

}  // namespace

// A kept-in-sight object's meshes (its children's too) leave the batches for the silhouette
// list, with the opacity of the nearest silhouette above them; a disabled one keeps nothing.
TEST_F(RenderFrameBuilder, ObjectsKeptInSightAreDrawnApartWithTheirSilhouettesOpacity) {
  MakeCamera(0);
  MakeBox({1, 0, 0, 1});
  MeshRenderer* leader = MakeBox({0, 0, 1, 1});
  MeshRenderer* arm = MakeBox({0, 0, 0.5f, 1});
  // The arm has no Silhouette of its own, so it can get its opacity only through this parent.
  arm->transform().SetParent(&leader->transform(), false);
  auto* silhouette = leader->gameObject()->AddComponent<Silhouette>();
  silhouette->alpha = 0.4f;

  const CameraPass& pass = builder.Build(100, 100).passes[0];
  EXPECT_EQ(Instances(pass), 1u) << "only the box that is not kept in sight is batched";
  ASSERT_EQ(pass.silhouettes.size(), 2u);
  for (const SilhouetteDraw& draw : pass.silhouettes) EXPECT_FLOAT_EQ(draw.alpha, 0.4f);
  // The sum 1 + 0.5 is the same in either order, so the test does not depend on which of the two
  // is listed first.
  EXPECT_FLOAT_EQ(pass.silhouettes[0].instance.color.b + pass.silhouettes[1].instance.color.b,
                  1.5f)
      << "each in its own colour";

  // With the component disabled, leader and arm both go back to the batches, giving three
  // instances with the plain box.
  silhouette->setEnabled(false);
  const CameraPass& plain = builder.Build(100, 100).passes[0];
  EXPECT_EQ(Instances(plain), 3u);
  EXPECT_TRUE(plain.silhouettes.empty());
}
