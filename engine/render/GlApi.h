#pragma once
// The GL the renderer draws with, per platform: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 in
// the browser (WebGL 2). The shaders are written in the GLSL ES 3.00 subset that both run; only
// their version line differs.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

namespace engine {

// The version directive, without its line end (Dear ImGui's back end takes it so), and the
// first lines of every shader of ours.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersion = "#version 300 es";
inline constexpr const char* kShaderVersionLine = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kGlslVersion = "#version 330 core";
inline constexpr const char* kShaderVersionLine = "#version 330 core\n";
#endif

}  // namespace engine
