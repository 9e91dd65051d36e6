// Instanced meshes: the model matrix and colour come per instance. The light (one directional
// light plus flat ambient) and the camera's grey blend are worked out per vertex: over a flat
// face they come out the same, and every instruction per pixel is paid for a whole screen of
// pixels. Compiled twice, with TEXTURED defined for meshes that sample a texture.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;

uniform mat4 u_viewProjection;
uniform int u_lit;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;

out vec4 v_color;
#ifdef TEXTURED
out vec2 v_uv;
#else
uniform float u_grey;
#endif

void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 color = i_color;
  if (u_lit == 1) {
    float diffuse = max(dot(normalize(mat3(model) * a_normal), -u_lightDirection), 0.0);
    color.rgb *= u_ambient + u_lightColor * diffuse;
  }
#ifdef TEXTURED
  v_uv = a_uv;  // the grey blend needs the texture's colour: the fragment does it
#else
  float grey = dot(color.rgb, vec3(0.299, 0.587, 0.114));
  color.rgb = mix(color.rgb, vec3(grey), u_grey);
#endif
  v_color = color;
  gl_Position = u_viewProjection * model * vec4(a_position, 1.0);
}
