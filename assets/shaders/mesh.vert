// Instanced meshes: the model matrix and colour come per instance.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;

uniform mat4 u_viewProjection;

out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;

void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  v_normal = mat3(model) * a_normal;
  v_uv = a_uv;
  v_color = i_color;
  gl_Position = u_viewProjection * model * vec4(a_position, 1.0);
}
