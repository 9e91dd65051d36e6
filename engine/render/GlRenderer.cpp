/*
 * Draws a RenderFrame and a UiDrawList through GL. Create compiles the programs and makes the
 * shared buffers; Draw then frees released names, uploads queued textures, runs the camera passes
 * and lays the UI on top. Within a pass meshes come first, then silhouettes, then blended quads,
 * and each step counts on GL state and depth left by the one before. Meshes and textures are
 * uploaded when first needed or when their version has moved on, and they remember which
 * renderer's context their GL names belong to.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sstream>
#include <tuple>

#include "engine/render/GlApi.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Returns 0 and fills error on failure. GLSL wants the version directive first, so the defines go
// between it and the source, and the shader files must not carry a version line themselves.
unsigned Compile(GLenum type, const std::string& source, const std::string& defines,
                 const std::string& name, std::string& error) {
  unsigned shader = glCreateShader(type);
  std::string full = kShaderVersionLine + defines + source;
  const char* text = full.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  int ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    error = "shader " + name + " does not compile: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// With a buffer bound, GL reads its pointer arguments as byte offsets into that buffer.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

// A texture still queued for upload is left out until its turn (see TexturesAwaitingUpload).
bool Ready(const Texture* texture) {
  return !texture || !texture->awaitingUpload;
}

// Each renderer's GL names are its own: a texture drawn by an earlier renderer (another context)
// is uploaded again rather than bound by a name this context never made.
unsigned NextContextId() {
  // Ids start at 1, which leaves 0 free to mean no renderer.
  static unsigned last = 0;
  return ++last;
}

// Art drawn this much below its file's density is stored smaller; a little slack keeps a
// texture drawn at nearly full size at full size.
constexpr float kFullSizeAbove = 0.9f;

// Texture uploads per frame ahead of their first draw.
constexpr std::chrono::microseconds kUploadBudget{6000};

}  // namespace

// Needs a current GL context, as Init compiles shaders and makes buffers. On failure the result is
// null and error says why.
std::unique_ptr<GlRenderer> GlRenderer::Create(const std::string& shaderDir, std::string& error) {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer());
  if (!renderer->Init(shaderDir, error)) return nullptr;
  return renderer;
}

// One pair of files can give several programs through defines, as mesh and sprite do in Init.
// After a failed link out.id still names the program, so the caller has to delete it.
bool GlRenderer::LoadProgram(const std::string& dir, const std::string& name, Program& out,
                             std::string& error, const std::string& defines) {
  std::string vs, fs;
  if (!ReadText(dir + "/" + name + ".vert", vs) || !ReadText(dir + "/" + name + ".frag", fs)) {
    error = "missing shader " + dir + "/" + name;
    return false;
  }
  unsigned v = Compile(GL_VERTEX_SHADER, vs, defines, name + ".vert", error);
  if (!v) return false;
  unsigned f = Compile(GL_FRAGMENT_SHADER, fs, defines, name + ".frag", error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  out.id = glCreateProgram();
  glAttachShader(out.id, v);
  glAttachShader(out.id, f);
  glLinkProgram(out.id);
  // GL keeps a shader alive while it is attached to a program, so this only marks both to go when
  // the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  int ok = 0;
  glGetProgramiv(out.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "shader " + name + " does not link";
    return false;
  }
  // A uniform the program lacks gets location -1, which GL ignores when it is set. That lets mesh
  // and sprite programs share one struct.
  out.viewProjection = glGetUniformLocation(out.id, "u_viewProjection");
  out.texture = glGetUniformLocation(out.id, "u_texture");
  out.lit = glGetUniformLocation(out.id, "u_lit");
  out.lightDirection = glGetUniformLocation(out.id, "u_lightDirection");
  out.lightColor = glGetUniformLocation(out.id, "u_lightColor");
  out.ambient = glGetUniformLocation(out.id, "u_ambient");
  out.grey = glGetUniformLocation(out.id, "u_grey");
  return true;
}

// Loads a program ahead of use and keeps it by name, so asking again costs nothing. The built-in
// names succeed at once, since Init has loaded them.
bool GlRenderer::WarmUp(const std::string& name, std::string& error) {
  if (name == "mesh" || name == "sprite" || warmedUp_.count(name)) return true;
  // The name becomes part of a path, so one with a separator or a leading dot is turned down
  // before any file is opened.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.starts_with('.')) {
    error = "\"" + name + "\" is not the name of a shader in " + shaderDir_;
    return false;
  }
  Program program;
  if (!LoadProgram(shaderDir_, name, program, error)) {
    // A failed link leaves its program behind; a missing file or a failed compile ends before one
    // is made.
    if (program.id) glDeleteProgram(program.id);
    return false;
  }
  warmedUp_[name] = program;
  return true;
}

bool GlRenderer::Init(const std::string& shaderDir, std::string& error) {
  // Set before anything is uploaded, because the uploads stamp their GL names with it.
  contextId_ = NextContextId();
  shaderDir_ = shaderDir;
  if (!LoadProgram(shaderDir, "mesh", mesh_, error) ||
      !LoadProgram(shaderDir, "mesh", texturedMesh_, error, "#define TEXTURED 1\n") ||
      !LoadProgram(shaderDir, "sprite", sprite_, error) ||
      !LoadProgram(shaderDir, "sprite", alphaSprite_, error, "#define ALPHA_ONLY 1\n")) {
    return false;
  }
  // BindTexture puts this single white pixel in place of a null texture, so plain coloured quads
  // can go through the same textured program.
  white_ = std::make_shared<Texture>(1, 1);
  white_->SetPixel(0, 0, 255, 255, 255, 255);
  glGenBuffers(1, &instanceBuffer_);

  // Quads and UI share the vertex layout of position, uv and colour; UI positions are 2D.
  auto makeSpriteVao = [](unsigned& vao, unsigned& vbo, unsigned& ibo, int positionSize,
                          std::size_t stride, std::size_t uvOffset, std::size_t colorOffset) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The index buffer binding is stored in the vertex array, so binding the array later brings
    // this buffer back. The vertex buffer binding is not: each attribute pointer remembers the
    // buffer bound when it was set, so both must be bound by now.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, static_cast<int>(stride), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, static_cast<int>(stride), Offset(uvOffset));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, static_cast<int>(stride), Offset(colorOffset));
    // Unbound so that a later index buffer binding does not land in this array.
    glBindVertexArray(0);
  };
  makeSpriteVao(quadVao_, quadVertexBuffer_, quadIndexBuffer_, 3, sizeof(QuadVertex),
                offsetof(QuadVertex, uv), offsetof(QuadVertex, color));
  makeSpriteVao(uiVao_, uiVertexBuffer_, uiIndexBuffer_, 2, sizeof(UiVertex),
                offsetof(UiVertex, uv), offsetof(UiVertex, color));
  return true;
}

// The context that made these names must still be current.
GlRenderer::~GlRenderer() {
  glDeleteProgram(mesh_.id);
  glDeleteProgram(texturedMesh_.id);
  glDeleteProgram(sprite_.id);
  glDeleteProgram(alphaSprite_.id);
  for (const auto& [name, program] : warmedUp_) glDeleteProgram(program.id);
  unsigned buffers[] = {instanceBuffer_, quadVertexBuffer_, quadIndexBuffer_, uiVertexBuffer_,
                        uiIndexBuffer_};
  glDeleteBuffers(5, buffers);
  unsigned vaos[] = {quadVao_, uiVao_};
  glDeleteVertexArrays(2, vaos);
}

void GlRenderer::DeleteReleased() {
  std::vector<ReleasedGpuName>& names = ReleasedGpuNames();
  std::erase_if(names, [this](const ReleasedGpuName& n) {
    // The same number may name a live object in this context, so names of other contexts stay in
    // the list for their own renderer to delete.
    if (n.context != contextId_) return false;
    if (n.kind == ReleasedGpuName::kTexture) glDeleteTextures(1, &n.name);
    if (n.kind == ReleasedGpuName::kFramebuffer) glDeleteFramebuffers(1, &n.name);
    if (n.kind == ReleasedGpuName::kRenderbuffer) glDeleteRenderbuffers(1, &n.name);
    if (n.kind == ReleasedGpuName::kBuffer) glDeleteBuffers(1, &n.name);
    if (n.kind == ReleasedGpuName::kVertexArray) glDeleteVertexArrays(1, &n.name);
    return true;
  });
}

void GlRenderer::Draw(const RenderFrame& frame, const UiDrawList& ui) {
  drawCalls_ = 0;
  DeleteReleased();
  UploadAwaitingTextures();
  using Clock = std::chrono::steady_clock;
  // Gives the milliseconds since the previous call, or since this line for the first, so the
  // queued uploads above are not timed on the CPU side. glFinish waits for the GPU to catch up, a
  // stall that is paid only while timing is on.
  auto lap = [this, last = Clock::now()]() mutable {
    if (!timing_) return 0.0;
    glFinish();
    auto now = Clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - last).count();
    last = now;
    return ms;
  };
  // Passes into textures still run: their targets may be shown later.
  for (std::size_t i = 0; i < frame.passCount; ++i) {
    if (!ui.coversScreen || frame.passes[i].target) DrawPass(frame.passes[i]);
  }
  worldMs_ = lap();
  // The last pass may have left a texture's framebuffer bound, and the UI belongs on the screen.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (frame.passCount == 0 || ui.coversScreen) {
    // No camera (or none shown): black rather than whatever the buffer held.
    glViewport(0, 0, frame.screenWidth, frame.screenHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  DrawUi(ui, frame.screenWidth, frame.screenHeight);
  uiMs_ = lap();
}

// Binds the target's framebuffer, making its colour texture, depth buffer and framebuffer on first
// use or when they belong to another renderer's context. Null means the screen.
void GlRenderer::BindTarget(RenderTexture* target) {
  if (!target) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  if (!target->gpuFramebuffer || target->color->gpuContext != contextId_) {
    Texture& color = *target->color;
    // A texture already shown as an image keeps its name; a second one would leak the first.
    if (!color.gpuId || color.gpuContext != contextId_) glGenTextures(1, &color.gpuId);
    color.gpuContext = contextId_;
    glBindTexture(GL_TEXTURE_2D, color.gpuId);
    // Null pixels reserve the storage and leave its contents undefined until a pass clears or
    // draws it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target->width, target->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With the versions equal, BindTexture finds nothing to upload and leaves the rendered picture
    // alone.
    color.gpuVersion = color.version();  // drawn by the GPU, never uploaded
    glGenRenderbuffers(1, &target->gpuDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, target->gpuDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target->width, target->height);
    glGenFramebuffers(1, &target->gpuFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->gpuFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.gpuId, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              target->gpuDepth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target->gpuFramebuffer);
}

void GlRenderer::DrawPass(const CameraPass& pass) {
  BindTarget(pass.target);
  auto x = static_cast<int>(pass.viewport.x), y = static_cast<int>(pass.viewport.y);
  auto w = static_cast<int>(pass.viewport.z), h = static_cast<int>(pass.viewport.w);
  glViewport(x, y, w, h);
  // glClear ignores the viewport but obeys the scissor. Without it a camera covering half the
  // screen would wipe the other half too.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  // The mask governs glClear as well: with depth writes off, the depth buffer would keep its old
  // values.
  glDepthMask(GL_TRUE);
  if (pass.clear == ClearFlags::SolidColor) {
    Color c = pass.clearColor;
    // A clear runs no shader, so the grey effect is worked out here. Pure red has a grey of 0.299,
    // so at half strength it clears to about (0.65, 0.15, 0.15); alpha stays as it was.
    float grey = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
    c = Color::Lerp(c, {grey, grey, grey, c.a}, pass.grey);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (pass.clear == ClearFlags::DepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  DrawMeshes(pass);
  DrawSilhouettes(pass);
  DrawQuads(pass);
}

// Opaque batches, smallest things first: what stands on the ground and the sea then hides them
// from the depth test before they are shaded, and a software renderer pays per shaded pixel.
const std::vector<const MeshBatch*>& GlRenderer::DrawingOrder(
    const std::vector<MeshBatch>& batches) {
  struct Keyed {
    float extent;
    const MeshBatch* batch;
  };
  std::vector<Keyed> keyed;
  for (const MeshBatch& batch : batches) {
    // FrameBuilder leaves batches empty when nothing used them this frame. They are passed over
    // before their mesh is touched.
    if (batch.instances.empty() || !Ready(batch.texture)) continue;
    // Must come before gpuRadius is read below, since the upload is what works it out.
    UploadMesh(*batch.mesh);
    float scale = 0;
    for (const InstanceData& i : batch.instances) {
      // The first three columns are the model's axes, so their lengths are its scales; the fourth
      // is position and does not count. Instances scaled 1 and 3 of a mesh of radius 2 give the
      // batch an extent of 6.
      scale = std::max({scale, glm::length(Vec3(i.model[0])), glm::length(Vec3(i.model[1])),
                        glm::length(Vec3(i.model[2]))});
    }
    keyed.push_back({scale * batch.mesh->gpuRadius, &batch});
  }
  // Stable: batches of one size keep the order they were collected in.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return a.extent < b.extent; });
  // A member, to reuse its storage: the list returned holds until the next call.
  drawingOrder_.clear();
  for (const Keyed& k : keyed) drawingOrder_.push_back(k.batch);
  return drawingOrder_;
}

void GlRenderer::DrawMeshes(const CameraPass& pass) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Our meshes wind clockwise; the view's Z mirror keeps that clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  const Mat4 viewProjection = pass.projection * pass.view;
  // Uniforms belong to a program and survive switching away from it, so both are filled once here.
  // The draws below, and DrawSilhouettes after them, then set just the lit flag.
  for (const Program* program : {&texturedMesh_, &mesh_}) {
    glUseProgram(program->id);
    glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program->lightDirection, 1, glm::value_ptr(pass.lightDirection));
    glUniform3fv(program->lightColor, 1, glm::value_ptr(pass.lightColor));
    glUniform3fv(program->ambient, 1, glm::value_ptr(pass.ambient));
    glUniform1f(program->grey, pass.grey);
    glUniform1i(program->texture, 0);
  }
  // BindTexture binds to whichever unit is active, and the samplers above read unit 0.
  glActiveTexture(GL_TEXTURE0);
  for (const MeshBatch* b : DrawingOrder(pass.meshBatches)) {
    const MeshBatch& batch = *b;
    UseMeshProgram(batch.texture, batch.shading);
    DrawInstances(*batch.mesh, batch.instances.data(), batch.instances.size());
  }
  glBindVertexArray(0);
}

// A plain colour needs no texture sampled per pixel: those meshes use the untextured program.
void GlRenderer::UseMeshProgram(Texture* texture, Shading shading) {
  // Relies on DrawMeshes having set the remaining uniforms of both programs for this pass.
  const Program& program = texture ? texturedMesh_ : mesh_;
  if (texture) BindTexture(texture);
  glUseProgram(program.id);
  glUniform1i(program.lit, shading == Shading::Lit ? 1 : 0);
}

void GlRenderer::DrawInstances(Mesh& mesh, const InstanceData* instances, std::size_t count) {
  // Returns at once for the batches DrawingOrder has been through; the meshes of silhouettes may
  // get their first upload here.
  UploadMesh(mesh);
  glBindVertexArray(mesh.gpuVao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // New storage for each draw spares the driver from waiting until the GPU has finished with the
  // previous instances.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(InstanceData)), instances,
               GL_STREAM_DRAW);
  // Attributes 3 to 7 are the instance's five Vec4s: four matrix columns, then the colour at byte
  // 64. They are set again at each draw because they live in the mesh's own vertex array, while
  // the buffer is shared by the meshes. The divisor moves them on once per instance instead of
  // once per vertex.
  for (unsigned i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(3 + i);
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          Offset(i * sizeof(Vec4)));
    glVertexAttribDivisor(3 + i, 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<int>(mesh.indices().size()), GL_UNSIGNED_INT,
                          nullptr, static_cast<int>(count));
  ++drawCalls_;
}

// After the other meshes, so that only they can hide these: first with the depth test turned
// round, where they hide them, see-through and unlit; then as usual, writing depth. The programs
// and their uniforms are still DrawMeshes'. A battle keeps a couple of hundred stickman parts in
// sight: the parts of one mesh, texture and shading are one instanced draw call in each step.
void GlRenderer::DrawSilhouettes(const CameraPass& pass) {
  if (pass.silhouettes.empty()) return;
  const std::vector<SilhouetteDraw>& all = pass.silhouettes;
  auto key = [&all](std::size_t i) {
    return std::tuple(all[i].mesh, all[i].texture, all[i].shading);
  };
  // Sorts indices rather than the draws, so the pass stays untouched and no matrices are moved
  // about.
  silhouetteOrder_.resize(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) silhouetteOrder_[i] = i;
  std::stable_sort(silhouetteOrder_.begin(), silhouetteOrder_.end(),
                   [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
  auto drawGroups = [&](bool seeThrough) {
    // Each turn takes a run of equal keys, from begin up to but not including end. Sorted keys A,
    // A, B give the runs 0 to 2 and 2 to 3. The inner loop takes at least one draw, so the outer
    // one moves on.
    for (std::size_t begin = 0, end = 0; begin < all.size(); begin = end) {
      const SilhouetteDraw& first = all[silhouetteOrder_[begin]];
      instances_.clear();
      for (end = begin;
           end < all.size() && key(silhouetteOrder_[end]) == key(silhouetteOrder_[begin]); ++end) {
        const SilhouetteDraw& draw = all[silhouetteOrder_[end]];
        instances_.push_back(draw.instance);
        // Fades only the hidden part: a colour alpha of 0.8 with a silhouette alpha of 0.5 is
        // drawn at 0.4, and the second step uses 0.8 again.
        if (seeThrough) instances_.back().color.a *= draw.alpha;
      }
      UseMeshProgram(first.texture, seeThrough ? Shading::Flat : first.shading);
      DrawInstances(*first.mesh, instances_.data(), instances_.size());
    }
  };
  // Passes just where something nearer is already in the depth buffer.
  glDepthFunc(GL_GREATER);
  // Writing here would put the farther depth in place of the nearer one, and the second step and
  // the quads would then show through what should hide them.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  drawGroups(true);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  drawGroups(false);
  glBindVertexArray(0);
}

// Shared by the world's quads and the UI, which passes a grey of 0 and so is left out of the
// camera's effect. Both programs are filled because the batches switch between them.
void GlRenderer::SetSpriteUniforms(const Mat4& viewProjection, float grey) {
  for (const Program* program : {&alphaSprite_, &sprite_}) {
    glUseProgram(program->id);
    glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1f(program->grey, grey);
    glUniform1i(program->texture, 0);
  }
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::UseSpriteProgram(Texture* texture) {
  BindTexture(texture);
  // An Alpha8 texture is stored as a single red channel, so it needs the program variant built for
  // that.
  const bool alphaOnly = texture && texture->format() == Texture::Format::Alpha8;
  glUseProgram(alphaOnly ? alphaSprite_.id : sprite_.id);
}

// Quads share one index pattern, so the buffer is filled once and reused until a frame needs more.
// It at least doubles: room for 100 and a need for 120 makes room for 200.
void GlRenderer::EnsureQuadIndices(std::size_t quads) {
  if (quads <= quadIndexCapacity_) return;
  std::size_t capacity = std::max<std::size_t>(quads, quadIndexCapacity_ * 2);
  std::vector<std::uint32_t> indices;
  indices.reserve(capacity * 6);
  for (std::uint32_t q = 0; q < capacity; ++q) {
    std::uint32_t b = q * 4;
    // Two triangles along the diagonal from the first corner to the third: quad 1 gets 4, 5, 6 and
    // 4, 6, 7. It relies on AddQuad's corners running round the edge.
    indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  // Brings quadIndexBuffer_ with it, which is the buffer filled next.
  glBindVertexArray(quadVao_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  quadIndexCapacity_ = capacity;
}

void GlRenderer::DrawQuads(const CameraPass& pass) {
  if (pass.quadBatches.empty()) return;
  glEnable(GL_DEPTH_TEST);
  // Quads are hidden by meshes but do not hide each other, as a see-through quad that wrote depth
  // would cut out those drawn behind it later.
  glDepthMask(GL_FALSE);
  // Quads show from both sides, so their winding does not matter.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that coverage adds up in a render texture: 0.5 over 0.5 gives
  // 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  SetSpriteUniforms(pass.projection * pass.view, pass.grey);
  EnsureQuadIndices(pass.quadVertices.size() / 4);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(pass.quadVertices.size() * sizeof(QuadVertex)),
               pass.quadVertices.data(), GL_STREAM_DRAW);
  for (const QuadBatch& batch : pass.quadBatches) {
    // A batch can be left out without upsetting the others, since each one carries its own
    // starting quad.
    if (!Ready(batch.texture)) continue;
    UseSpriteProgram(batch.texture);
    // Six indices of four bytes per quad: a batch starting at quad 3 begins at index 18, byte 72.
    glDrawElements(GL_TRIANGLES, static_cast<int>(batch.quadCount * 6), GL_UNSIGNED_INT,
                   Offset(batch.firstQuad * 6 * sizeof(std::uint32_t)));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  // Back on for whatever clears next: Draw clears the depth buffer without setting the mask
  // itself.
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawUi(const UiDrawList& ui, int width, int height) {
  if (ui.batches.empty()) return;
  // The UI lies flat over the world, in the order of its batches.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The last camera may have left a viewport smaller than the screen.
  glViewport(0, 0, width, height);
  // Pixels with the origin at the top-left, y down.
  SetSpriteUniforms(
      glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f),
      0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)),
               ui.vertices.data(), GL_STREAM_DRAW);
  // Goes to uiIndexBuffer_, which came with the vertex array bound above.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(ui.indices.size() * sizeof(std::uint32_t)),
               ui.indices.data(), GL_STREAM_DRAW);
  for (const UiBatch& batch : ui.batches) {
    if (batch.indexCount == 0 || !Ready(batch.texture.get())) continue;
    UseSpriteProgram(batch.texture.get());
    // A clip with no width means no clipping, not an empty area.
    if (batch.clip.z > 0) {
      glEnable(GL_SCISSOR_TEST);
      // Clips count y down from the top, while GL counts up from the bottom. At a screen height of
      // 600, a clip at y 100 and 50 high starts at 450.
      glScissor(static_cast<int>(batch.clip.x),
                static_cast<int>(static_cast<float>(height) - batch.clip.y - batch.clip.w),
                static_cast<int>(batch.clip.z), static_cast<int>(batch.clip.w));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawElements(GL_TRIANGLES, static_cast<int>(batch.indexCount), GL_UNSIGNED_INT,
                   Offset(batch.firstIndex * sizeof(std::uint32_t)));
    ++drawCalls_;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Brings the GPU copy up to date and returns at once when it already is. A change to the mesh is
// noticed only through its version.
void GlRenderer::UploadMesh(Mesh& mesh) {
  if (mesh.gpuVersion == mesh.version() && mesh.gpuContext == contextId_) return;
  // Names of another renderer's context mean nothing here (tests make several renderers).
  if (!mesh.gpuVao || mesh.gpuContext != contextId_) {
    mesh.gpuContext = contextId_;
    glGenVertexArrays(1, &mesh.gpuVao);
    glGenBuffers(1, &mesh.gpuVertexBuffer);
    glGenBuffers(1, &mesh.gpuIndexBuffer);
  }
  struct Vertex {
    Vec3 position, normal;
    Vec2 uv;
  };
  std::vector<Vertex> vertices(mesh.vertices().size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // Normals and uvs are read by vertex index, so the mesh must have as many of each as it has
    // positions.
    vertices[i] = {mesh.vertices()[i], mesh.normals()[i], mesh.uv()[i]};
  }
  // Bound first, so that the index buffer and the attributes 0 to 2 are recorded in it;
  // DrawInstances adds the instance attributes.
  glBindVertexArray(mesh.gpuVao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.gpuVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpuIndexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(sizeof(Vec3)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(2 * sizeof(Vec3)));
  glBindVertexArray(0);
  mesh.gpuVersion = mesh.version();
  // Measured from the mesh's own origin, not its middle, so an off-centre mesh counts as larger in
  // DrawingOrder.
  mesh.gpuRadius = 0;
  for (const Vec3& v : mesh.vertices()) mesh.gpuRadius = std::max(mesh.gpuRadius, glm::length(v));
}

// Leaves the texture bound to the active unit with its pixels up to date, uploading them if
// needed. Null binds the white pixel.
void GlRenderer::BindTexture(Texture* texture) {
  Texture& t = texture ? *texture : *white_;
  if (!t.gpuId || t.gpuContext != contextId_) {
    glGenTextures(1, &t.gpuId);
    t.gpuContext = contextId_;
    // Marks the new name as having no storage yet, which makes Upload create it instead of writing
    // into it.
    t.gpuVersion = 0;
  }
  glBindTexture(GL_TEXTURE_2D, t.gpuId);
  // Art drawn bigger than it was stored is stored again at the new density.
  bool denser = t.sourced() && t.gpuScale < 1 && t.drawScale() > t.gpuScale;
  if (t.gpuVersion != t.version() || denser) Upload(t);
}

// Writes to the texture bound at the moment, so BindTexture must have bound this one first.
void GlRenderer::Upload(Texture& t) {
  // Sourced art is stored at the density it is drawn at (when known), never above its file's.
  const bool alphaOnly = t.format() == Texture::Format::Alpha8;
  // Plain textures, Alpha8 ones and art whose drawn size is unknown are stored at full size.
  float scale = t.sourced() && t.drawScale() > 0 && !alphaOnly ? t.drawScale() : 1;
  int width = t.width(), height = t.height();
  const std::vector<std::uint8_t>* pixels = &t.pixels();
  std::vector<std::uint8_t> smaller;
  if (scale < kFullSizeAbove) {
    // Rounded up and kept to at least one pixel: 200 by 101 at 0.5 becomes 100 by 51.
    width = std::max(1, static_cast<int>(std::ceil(static_cast<float>(width) * scale)));
    height = std::max(1, static_cast<int>(std::ceil(static_cast<float>(height) * scale)));
    smaller = Downscale(*pixels, t.width(), t.height(), width, height);
    pixels = &smaller;
  } else {
    // Recorded as full size, so art drawn at 0.95 is not stored again when it is later drawn at 1.
    scale = 1;
  }
  // Rows are packed tight. By default GL expects them to start at multiples of 4 bytes, and would
  // misread an Alpha8 texture 5 pixels wide.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = alphaOnly ? GL_RED : GL_RGBA;
  if (!t.sourced() && t.gpuVersion != 0) {
    // A plain texture keeps its size: new pixels (a video frame) go into the storage it has,
    // instead of the driver making new storage, and briefly holding both, at every frame.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE,
                    pixels->data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, alphaOnly ? GL_R8 : GL_RGBA8, width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels->data());
  }
  uploadedBytes_ += pixels->size();
  GLint filter = t.linearFilter ? GL_LINEAR : GL_NEAREST;
  GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  t.gpuVersion = t.version();
  t.gpuScale = scale;
  // Comes last, because pixels may point at the very data this releases.
  t.ReleasePixels();  // a sourced texture makes them again if anyone asks
}

void GlRenderer::UploadAwaitingTextures() {
  std::vector<std::weak_ptr<Texture>>& queue = TexturesAwaitingUpload();
  auto start = std::chrono::steady_clock::now();
  std::size_t done = 0;
  // At least one a frame, so that a texture bigger than the budget still gets its turn.
  while (done < queue.size() &&
         (done == 0 || std::chrono::steady_clock::now() - start < kUploadBudget)) {
    // The queue does not keep textures alive. One that has gone in the meantime is dropped from
    // the queue without an upload.
    if (TexturePtr texture = queue[done].lock()) {
      texture->awaitingUpload = false;
      // Uploads through the usual check, so a texture that is already up to date costs no second
      // upload. The budget is looked at between textures, so the last one may run over it.
      BindTexture(texture.get());
    }
    ++done;
  }
  // The rest keep their order and go first next frame.
  queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(done));
}

// Reads the screen as RGBA with the top row first, and leaves the screen's framebuffer bound.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // GL hands over the bottom row first, so the rows are turned round: with a height of 3, row 0
  // goes to row 2 and row 1 stays.
  for (int y = 0; y < height; ++y) {
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                row,
                topDown.begin() +
                    static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)));
  }
  // The screen is opaque; blending may have left other values in the buffer's alpha.
  for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
  return topDown;
}

}  // namespace engine
