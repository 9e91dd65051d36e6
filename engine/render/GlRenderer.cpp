#include "engine/render/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sstream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Desktop GL runs the GLSL ES 3.00 sources under the 3.30 core profile.
constexpr const char* kVersionLine = "#version 330 core\n";

bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

unsigned Compile(GLenum type, const std::string& source, const std::string& name,
                 std::string& error) {
  unsigned shader = glCreateShader(type);
  std::string full = kVersionLine + source;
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

const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(const std::string& shaderDir, std::string& error) {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer());
  if (!renderer->Init(shaderDir, error)) return nullptr;
  return renderer;
}

bool GlRenderer::LoadProgram(const std::string& dir, const std::string& name, Program& out,
                             std::string& error) {
  std::string vs, fs;
  if (!ReadText(dir + "/" + name + ".vert", vs) || !ReadText(dir + "/" + name + ".frag", fs)) {
    error = "missing shader " + dir + "/" + name;
    return false;
  }
  unsigned v = Compile(GL_VERTEX_SHADER, vs, name + ".vert", error);
  if (!v) return false;
  unsigned f = Compile(GL_FRAGMENT_SHADER, fs, name + ".frag", error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  out.id = glCreateProgram();
  glAttachShader(out.id, v);
  glAttachShader(out.id, f);
  glLinkProgram(out.id);
  glDeleteShader(v);
  glDeleteShader(f);
  int ok = 0;
  glGetProgramiv(out.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "shader " + name + " does not link";
    return false;
  }
  out.viewProjection = glGetUniformLocation(out.id, "u_viewProjection");
  out.texture = glGetUniformLocation(out.id, "u_texture");
  out.lit = glGetUniformLocation(out.id, "u_lit");
  out.lightDirection = glGetUniformLocation(out.id, "u_lightDirection");
  out.lightColor = glGetUniformLocation(out.id, "u_lightColor");
  out.ambient = glGetUniformLocation(out.id, "u_ambient");
  out.grey = glGetUniformLocation(out.id, "u_grey");
  return true;
}

bool GlRenderer::WarmUp(const std::string& name, std::string& error) {
  if (name == "mesh" || name == "sprite" || warmedUp_.count(name)) return true;
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.starts_with('.')) {
    error = "\"" + name + "\" is not the name of a shader in " + shaderDir_;
    return false;
  }
  Program program;
  if (!LoadProgram(shaderDir_, name, program, error)) {
    if (program.id) glDeleteProgram(program.id);
    return false;
  }
  warmedUp_[name] = program;
  return true;
}

bool GlRenderer::Init(const std::string& shaderDir, std::string& error) {
  shaderDir_ = shaderDir;
  if (!LoadProgram(shaderDir, "mesh", mesh_, error) ||
      !LoadProgram(shaderDir, "sprite", sprite_, error)) {
    return false;
  }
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, static_cast<int>(stride), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, static_cast<int>(stride), Offset(uvOffset));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, static_cast<int>(stride), Offset(colorOffset));
    glBindVertexArray(0);
  };
  makeSpriteVao(quadVao_, quadVertexBuffer_, quadIndexBuffer_, 3, sizeof(QuadVertex),
                offsetof(QuadVertex, uv), offsetof(QuadVertex, color));
  makeSpriteVao(uiVao_, uiVertexBuffer_, uiIndexBuffer_, 2, sizeof(UiVertex),
                offsetof(UiVertex, uv), offsetof(UiVertex, color));
  return true;
}

GlRenderer::~GlRenderer() {
  glDeleteProgram(mesh_.id);
  glDeleteProgram(sprite_.id);
  for (const auto& [name, program] : warmedUp_) glDeleteProgram(program.id);
  unsigned buffers[] = {instanceBuffer_, quadVertexBuffer_, quadIndexBuffer_, uiVertexBuffer_,
                        uiIndexBuffer_};
  glDeleteBuffers(5, buffers);
  unsigned vaos[] = {quadVao_, uiVao_};
  glDeleteVertexArrays(2, vaos);
}

void GlRenderer::Draw(const RenderFrame& frame, const UiDrawList& ui) {
  drawCalls_ = 0;
  for (std::size_t i = 0; i < frame.passCount; ++i) {
    DrawPass(frame.passes[i]);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (frame.passCount == 0) {
    // No camera: show black rather than whatever the buffer held.
    glViewport(0, 0, frame.screenWidth, frame.screenHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  DrawUi(ui, frame.screenWidth, frame.screenHeight);
}

void GlRenderer::BindTarget(RenderTexture* target) {
  if (!target) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  if (!target->gpuFramebuffer) {
    Texture& color = *target->color;
    // A texture already shown as an image keeps its name; a second one would leak the first.
    if (!color.gpuId) glGenTextures(1, &color.gpuId);
    glBindTexture(GL_TEXTURE_2D, color.gpuId);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target->width, target->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  if (pass.clear == ClearFlags::SolidColor) {
    Color c = pass.clearColor;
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

void GlRenderer::DrawMeshes(const CameraPass& pass) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Our meshes wind clockwise; the view's Z mirror keeps that clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glUseProgram(mesh_.id);
  Mat4 viewProjection = pass.projection * pass.view;
  glUniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(mesh_.lightDirection, 1, glm::value_ptr(pass.lightDirection));
  glUniform3fv(mesh_.lightColor, 1, glm::value_ptr(pass.lightColor));
  glUniform3fv(mesh_.ambient, 1, glm::value_ptr(pass.ambient));
  glUniform1f(mesh_.grey, pass.grey);
  glUniform1i(mesh_.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  for (const MeshBatch& batch : pass.meshBatches) {
    if (batch.instances.empty()) continue;
    BindTexture(batch.texture);
    glUniform1i(mesh_.lit, batch.shading == Shading::Lit ? 1 : 0);
    DrawInstances(*batch.mesh, batch.instances.data(), batch.instances.size());
  }
  glBindVertexArray(0);
}

void GlRenderer::DrawInstances(Mesh& mesh, const InstanceData* instances, std::size_t count) {
  UploadMesh(mesh);
  glBindVertexArray(mesh.gpuVao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(InstanceData)), instances,
               GL_STREAM_DRAW);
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
// round, where they hide them, see-through and unlit; then as usual, writing depth. The program
// and its uniforms are still DrawMeshes'.
void GlRenderer::DrawSilhouettes(const CameraPass& pass) {
  if (pass.silhouettes.empty()) return;
  glDepthFunc(GL_GREATER);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUniform1i(mesh_.lit, 0);
  for (const SilhouetteDraw& draw : pass.silhouettes) {
    InstanceData seeThrough = draw.instance;
    seeThrough.color.a *= draw.alpha;
    BindTexture(draw.texture);
    DrawInstances(*draw.mesh, &seeThrough, 1);
  }
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  for (const SilhouetteDraw& draw : pass.silhouettes) {
    BindTexture(draw.texture);
    glUniform1i(mesh_.lit, draw.shading == Shading::Lit ? 1 : 0);
    DrawInstances(*draw.mesh, &draw.instance, 1);
  }
  glBindVertexArray(0);
}

void GlRenderer::EnsureQuadIndices(std::size_t quads) {
  if (quads <= quadIndexCapacity_) return;
  std::size_t capacity = std::max<std::size_t>(quads, quadIndexCapacity_ * 2);
  std::vector<std::uint32_t> indices;
  indices.reserve(capacity * 6);
  for (std::uint32_t q = 0; q < capacity; ++q) {
    std::uint32_t b = q * 4;
    indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glBindVertexArray(quadVao_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  quadIndexCapacity_ = capacity;
}

void GlRenderer::DrawQuads(const CameraPass& pass) {
  if (pass.quadBatches.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(sprite_.id);
  Mat4 viewProjection = pass.projection * pass.view;
  glUniformMatrix4fv(sprite_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1f(sprite_.grey, pass.grey);
  glUniform1i(sprite_.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  EnsureQuadIndices(pass.quadVertices.size() / 4);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(pass.quadVertices.size() * sizeof(QuadVertex)),
               pass.quadVertices.data(), GL_STREAM_DRAW);
  for (const QuadBatch& batch : pass.quadBatches) {
    BindTexture(batch.texture);
    glDrawElements(GL_TRIANGLES, static_cast<int>(batch.quadCount * 6), GL_UNSIGNED_INT,
                   Offset(batch.firstQuad * 6 * sizeof(std::uint32_t)));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawUi(const UiDrawList& ui, int width, int height) {
  if (ui.batches.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  glUseProgram(sprite_.id);
  // Pixels with the origin at the top-left, y down.
  Mat4 projection =
      glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
  glUniformMatrix4fv(sprite_.viewProjection, 1, GL_FALSE, glm::value_ptr(projection));
  glUniform1f(sprite_.grey, 0);
  glUniform1i(sprite_.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)),
               ui.vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(ui.indices.size() * sizeof(std::uint32_t)),
               ui.indices.data(), GL_STREAM_DRAW);
  for (const UiBatch& batch : ui.batches) {
    if (batch.indexCount == 0) continue;
    BindTexture(batch.texture.get());
    if (batch.clip.z > 0) {
      glEnable(GL_SCISSOR_TEST);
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

void GlRenderer::UploadMesh(Mesh& mesh) {
  if (mesh.gpuVersion == mesh.version()) return;
  if (!mesh.gpuVao) {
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
    vertices[i] = {mesh.vertices()[i], mesh.normals()[i], mesh.uv()[i]};
  }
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
}

void GlRenderer::BindTexture(Texture* texture) {
  Texture& t = texture ? *texture : *white_;
  if (!t.gpuId) glGenTextures(1, &t.gpuId);
  glBindTexture(GL_TEXTURE_2D, t.gpuId);
  if (t.gpuVersion == t.version()) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t.pixels().data());
  GLint filter = t.linearFilter ? GL_LINEAR : GL_NEAREST;
  GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  t.gpuVersion = t.version();
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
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
